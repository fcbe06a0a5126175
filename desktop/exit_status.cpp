#include "desktop/exit_status.hpp"

#include <exception>
#include <string>
#include <unistd.h>

#include "log/log.hpp"
#include "shell/start_failure.hpp"

namespace velmarin {

int exitStatusOf(const std::function<int()>& program) {
    try {
        return program();
    } catch (const shell::StartFailure& failure) {
        shell::reportStartFailure(STDERR_FILENO, failure);
        return failure.status();
    } catch (const std::exception& failure) {
        log::print(std::string("The program ended on a failure nothing else handled: ") + failure.what());
    } catch (...) {
        log::print("The program ended on a failure nothing else handled, of an unknown kind");
    }
    return kUnhandledFailureStatus;
}

}  // namespace velmarin
