#include "support/python_csv.hpp"

#include <cstdio>
#include <cstdlib>

namespace velmarin::testing {

bool hasPython() {
    return std::system("python3 -c 'import csv' >/dev/null 2>&1") == 0;
}

nlohmann::json readWithPython(const std::string& path) {
    const std::string command =
        "python3 -c 'import csv, json, sys; "
        "print(json.dumps(list(csv.reader(open(sys.argv[1], newline=\"\", encoding=\"utf-8-sig\")))))' '" +
        path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return nullptr;
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    if (pclose(pipe) != 0) return nullptr;
    return nlohmann::json::parse(output);
}

}  // namespace velmarin::testing
