#pragma once
// The process's one log: lines on standard error, each starting with the
// local date and time ("2006/01/02 15:04:05 "), no prefix text, no levels.
// Lines are written whole, one at a time, from any thread.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace velmarin::log {

// Writes one log line: the local date and time of now, a blank, the message
// and a line end (none is added when the message already ends with one).
void print(std::string_view message);

// The complete line print would write for a message at the given moment.
std::string formatLine(std::chrono::system_clock::time_point when, std::string_view message);

// Where finished lines go. The default writes each line to standard error in
// one piece. A sink is called with one line at a time, never concurrently.
using Sink = std::function<void(std::string_view line)>;

// Replaces the sink (an empty one restores standard error) and returns the
// previous one, so a caller can put it back.
Sink setSink(Sink sink);

}  // namespace velmarin::log
