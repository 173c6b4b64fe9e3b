#include <lxproduct/store/CQ_UniqueFile.h>

#include <fcntl.h>

#include <cerrno>
#include <random>

namespace lxproduct {

namespace {

constexpr std::size_t snc_RandomLength = 6;
constexpr int snc_Attempts = 100;

}  // namespace

int n_CreateUniqueFile(std::string& pattern) {
    static constexpr char sac_Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    if (pattern.size() < snc_RandomLength ||
        pattern.compare(pattern.size() - snc_RandomLength, snc_RandomLength, "XXXXXX") != 0) {
        errno = EINVAL;
        return -1;
    }
    thread_local std::mt19937 s_random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof sac_Letters - 2);
    const std::size_t nAt = pattern.size() - snc_RandomLength;
    for (int attempt = 0; attempt < snc_Attempts; ++attempt) {
        for (std::size_t i = nAt; i < pattern.size(); ++i) {
            pattern[i] = sac_Letters[pick(s_random)];
        }
        const int fd = open(pattern.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

}  // namespace lxproduct
