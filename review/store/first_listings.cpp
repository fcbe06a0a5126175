#include "review/store/first_listings.hpp"

#include <exception>
#include <string>
#include <utility>

#include "log/log.hpp"

namespace velmarin {

FirstListings::~FirstListings() {
    if (thread_.joinable()) thread_.join();
}

bool FirstListings::claimFirstListing() {
    std::lock_guard lock(mutex_);
    return !std::exchange(claimed_, true);
}

bool FirstListings::started() const {
    std::lock_guard lock(mutex_);
    return started_;
}

void FirstListings::start(std::shared_ptr<const KeptListing> pendingFirst, std::function<void()> scan,
                          std::function<void()> ended) {
    {
        std::lock_guard lock(mutex_);
        started_ = true;
        running_ = true;
        pending_ = std::move(pendingFirst);
    }
    thread_ = std::thread([this, scan = std::move(scan), ended = std::move(ended)] {
        try {
            scan();
        } catch (const std::exception& error) {
            // The next listing, made as any other, fails on it again and
            // says so to its caller.
            log::print(std::string("Listing Error: the whole listings could not be made: ") + error.what());
        }
        {
            std::lock_guard lock(mutex_);
            running_ = false;
            pending_.reset();
            approved_.reset();
        }
        changed_.notify_all();
        if (ended) ended();
    });
}

void FirstListings::offerApproved(std::shared_ptr<const KeptListing> approvedFirst) {
    {
        std::lock_guard lock(mutex_);
        approved_ = std::move(approvedFirst);
        approvedOffered_ = true;
    }
    changed_.notify_all();
}

std::shared_ptr<const KeptListing> FirstListings::whileScanning(bool approved) const {
    std::unique_lock lock(mutex_);
    if (!approved) return running_ ? pending_ : nullptr;
    changed_.wait(lock, [&] { return !running_ || approvedOffered_; });
    return running_ ? approved_ : nullptr;
}

void FirstListings::waitUntilEnded() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !running_; });
}

}  // namespace velmarin
