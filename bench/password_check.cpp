// password_check: testing a typed password against its stored form, against
// a bare PKCS5_PBKDF2_HMAC call with the same text, salt, count (600000) and
// key length. The stored form's parsing and the constant-time comparison
// should add next to nothing; the ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <array>
#include <openssl/evp.h>

#include "bench/RatioReporter.h"
#include "passwordhash/PasswordHash.h"

namespace {

const std::string kPassword = "The Nirra forever";

void BM_CheckPassword(benchmark::State& state) {
    const std::string stored = HashPassword(kPassword);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CheckPassword(kPassword, stored));
    }
}

void BM_DirectPbkdf2(benchmark::State& state) {
    std::array<unsigned char, 16> salt{};
    salt.fill(0x5a);
    std::array<unsigned char, 32> key{};
    for (auto _ : state) {
        PKCS5_PBKDF2_HMAC(kPassword.data(), static_cast<int>(kPassword.size()), salt.data(),
                          static_cast<int>(salt.size()), 600000, EVP_sha256(),
                          static_cast<int>(key.size()), key.data());
        benchmark::DoNotOptimize(key);
    }
}

}  // namespace

BENCHMARK(BM_CheckPassword)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_DirectPbkdf2)->Unit(benchmark::kMillisecond)->Iterations(6);

int main(int argc, char** argv) {
    return RunRatioBenchmarks(argc, argv,
                              {{"password_check", "BM_CheckPassword/iterations:6",
                                "BM_DirectPbkdf2/iterations:6"}});
}
