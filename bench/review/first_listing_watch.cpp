#include "first_listing_watch.hpp"

namespace velmarin::bench {

FirstListingWatch::FirstListingWatch() : samples_{{0.0, heapInUseMb()}}, thread_([this] { watch(); }) {}

FirstListingWatch::~FirstListingWatch() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
}

void FirstListingWatch::waitWorkerDone(std::chrono::seconds quiet) {
    while (Clock::now() - lastBusy_.load() < quiet) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stopping_ = true;
    thread_.join();
}

double FirstListingWatch::heapAtMb(double ms) const {
    double atOrBefore = samples_.front().second;
    for (const auto& [at, mb] : samples_) {
        if (at > ms) break;
        atOrBefore = mb;
    }
    return atOrBefore;
}

void FirstListingWatch::watch() {
    while (!stopping_) {
        threads_.look();
        if (threads_.busy()) lastBusy_ = Clock::now();
        samples_.emplace_back(std::chrono::duration<double, std::milli>(Clock::now() - start_).count(), heapInUseMb());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    threads_.look();
    samples_.emplace_back(std::chrono::duration<double, std::milli>(Clock::now() - start_).count(), heapInUseMb());
}

}  // namespace velmarin::bench
