// The stock Lua 5.1 tools, which judge the script editor's word lists and samples
// from outside the program. A missing tool fails the test that asks for it.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <string>

// The tool's path; a failed expectation and empty when it is not installed.
inline QString StockLuaTool(const char* name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    EXPECT_FALSE(path.isEmpty()) << name << " is not installed (scripts/setup installs lua5.1)";
    return path;
}

struct NLuaRun {
    bool ran = false;
    int exitCode = -1;
    std::string out, err;
};

// The program text run by the stock interpreter from its standard input.
inline NLuaRun RunStockLua(const std::string& program)
{
    NLuaRun run;
    const QString lua = StockLuaTool("lua5.1");
    if (lua.isEmpty()) return run;
    QProcess p;
    p.start(lua, {QStringLiteral("-")});
    if (!p.waitForStarted(20000)) return run;
    p.write(program.data(), qint64(program.size()));
    p.closeWriteChannel();
    run.ran = p.waitForFinished(20000);
    EXPECT_TRUE(run.ran) << "lua5.1 did not finish";
    run.exitCode = p.exitCode();
    run.out = p.readAllStandardOutput().toStdString();
    run.err = p.readAllStandardError().toStdString();
    return run;
}
