#pragma once

#include <csignal>
#include <sys/resource.h>

namespace ostrel::test {

// While it lives, no file of this process may grow (RLIMIT_FSIZE 0, SIGXFSZ ignored): every
// write that would add a byte fails as on a full disk. Unlike a read-only folder, it holds for
// root too. Written and read files only; the log and the terminal are not files that grow.
class NoRoomForFiles {
public:
    NoRoomForFiles()
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit none = m_previous;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoRoomForFiles()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    NoRoomForFiles(const NoRoomForFiles &) = delete;
    NoRoomForFiles &operator=(const NoRoomForFiles &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

}  // namespace ostrel::test
