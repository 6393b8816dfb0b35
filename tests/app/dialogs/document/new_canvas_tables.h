// The tab-separated tables of tests/data/new_canvas: one row per line, "#" lines left out,
// "<empty>" standing for an empty cell.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

inline QString NewCanvasData(const QString& name)
{
    return QStringLiteral(MH_SOURCE_DIR) + QStringLiteral("/tests/data/new_canvas/") + name;
}

inline std::vector<QStringList> NewCanvasTable(const QString& name)
{
    std::vector<QStringList> rows;
    QFile file(NewCanvasData(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return rows;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n'));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        QStringList cells = line.split(QLatin1Char('\t'));
        for (QString& c : cells)
            if (c == QLatin1String("<empty>")) c.clear();
        rows.push_back(cells);
    }
    return rows;
}
