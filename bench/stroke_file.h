// The recorded pen strokes beside the repository: one event a line, four numbers
// "t x y pressure" (t in seconds, x and y in canvas pixels, pressure 0 to 1).
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace zelk::bench {

struct NRecordedEvent {
    double t = 0, x = 0, y = 0, pressure = 0;
};

// Every event of the file; empty when it cannot be read or a line is not four numbers.
inline std::vector<NRecordedEvent> LoadRecordedStroke(const std::string& path)
{
    std::vector<NRecordedEvent> events;
    std::ifstream in(path);
    NRecordedEvent e;
    while (in >> e.t >> e.x >> e.y >> e.pressure) events.push_back(e);
    if (!in.eof()) events.clear();
    return events;
}

} // namespace zelk::bench
