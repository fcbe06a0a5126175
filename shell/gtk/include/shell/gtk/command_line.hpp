#pragma once
// The program's command line, read with GLib's option parser: --help and
// --version answer and end the process the GNU way, an unknown option or a
// second FILE is refused with exit status 2, and one FILE is opened, with
// --target TARGET the database its queries are previewed on.

#include <string>
#include <vector>

namespace velmarin::shell::gtk {

struct CommandLine {
    bool run = true;  // false: write `out` and `err`, then exit with exitStatus
    int exitStatus = 0;
    std::string out, err;
    std::string file;    // the FILE to open as an absolute path; empty: none
    std::string target;  // --target's file as an absolute path; empty: none
};

// `arguments` holds the program's own name first. `programName` and `version`
// are what --version prints and what the messages call the program.
CommandLine readCommandLine(const std::vector<std::string>& arguments, const std::string& programName,
                            const std::string& version);

}  // namespace velmarin::shell::gtk
