#include "pictures/DecodeTogether.h"

#include <atomic>
#include <system_error>
#include <thread>

#include "pictures/PictureLoader.h"

namespace {

// Two at a time: a second decode halves the wait on two processors, and
// more would only add the memory of pictures being built (a user's
// photographs take tens of megabytes each while they decode).
constexpr unsigned MostAtOnce = 2;

}  // namespace

std::vector<DecodedPicture> DecodeTogether(std::vector<PictureFile>& files) {
    std::vector<DecodedPicture> results(files.size());
    std::atomic<size_t> next{0};
    const auto decodeTheRest = [&] {
        for (size_t i = next++; i < files.size(); i = next++) {
            try {
                results[i].picture = DecodePictureFile(files[i]);
            } catch (...) {
                results[i].failure = std::current_exception();
            }
        }
    };
    std::thread helper;
    if (files.size() > 1 && std::thread::hardware_concurrency() >= MostAtOnce) {
        try {
            helper = std::thread(decodeTheRest);
        } catch (const std::system_error&) {
            // No thread to be had: this one decodes them all.
        }
    }
    decodeTheRest();
    if (helper.joinable()) helper.join();
    return results;
}
