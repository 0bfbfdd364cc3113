#pragma once

// A small test runner for the cross-compiled Windows tests: there is no GoogleTest built for
// Windows on Debian. Tests register themselves; a failed CHECK records the line and goes on,
// a failed REQUIRE ends the test. The closing line is "N passed, N failed".

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace win32_tests {

struct TestCase {
    const char *name;
    std::function<void()> body;
};

inline std::vector<TestCase> &registry()
{
    static std::vector<TestCase> tests;
    return tests;
}

inline int &failures()
{
    static int count = 0;
    return count;
}

struct Register {
    Register(const char *name, std::function<void()> body)
    {
        registry().push_back({name, std::move(body)});
    }
};

struct RequireFailed {};

inline void report(const char *file, int line, const std::string &what)
{
    ++failures();
    std::fprintf(stderr, "  %s:%d: %s\n", file, line, what.c_str());
}

// Runs every test whose name contains `filter`; answers the process's exit code.
inline int runAll(const std::string &filter)
{
    int passed = 0;
    int failed = 0;
    for (const TestCase &test : registry()) {
        if (!filter.empty() && std::string(test.name).find(filter) == std::string::npos)
            continue;
        std::fprintf(stderr, "[ RUN  ] %s\n", test.name);
        const int before = failures();
        try {
            test.body();
        } catch (const RequireFailed &) {
        } catch (const std::exception &error) {
            report(__FILE__, __LINE__, std::string("unexpected exception: ") + error.what());
        }
        const bool ok = failures() == before;
        std::fprintf(stderr, "[ %s ] %s\n", ok ? " OK " : "FAIL", test.name);
        (ok ? passed : failed) += 1;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 && passed > 0 ? 0 : 1;
}

}  // namespace win32_tests

#define WT_CONCAT2(a, b) a##b
#define WT_CONCAT(a, b) WT_CONCAT2(a, b)
#define TEST_CASE(name)                                                                        \
    static void WT_CONCAT(test_, __LINE__)();                                                  \
    static const win32_tests::Register WT_CONCAT(register_, __LINE__)(name,                    \
                                                                      WT_CONCAT(test_, __LINE__)); \
    static void WT_CONCAT(test_, __LINE__)()
#define CHECK(condition)                                                                       \
    do {                                                                                       \
        if (!(condition))                                                                      \
            win32_tests::report(__FILE__, __LINE__, "CHECK(" #condition ")");                 \
    } while (0)
#define REQUIRE(condition)                                                                     \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            win32_tests::report(__FILE__, __LINE__, "REQUIRE(" #condition ")");               \
            throw win32_tests::RequireFailed{};                                                \
        }                                                                                      \
    } while (0)
// The statement must throw an exception of the type; `check` then looks at it as `error`.
#define CHECK_THROWS_AS(statement, type)                                                       \
    do {                                                                                       \
        bool thrown = false;                                                                   \
        try {                                                                                  \
            statement;                                                                         \
        } catch (const type &) {                                                               \
            thrown = true;                                                                     \
        }                                                                                      \
        if (!thrown)                                                                           \
            win32_tests::report(__FILE__, __LINE__, #statement " did not throw " #type);      \
    } while (0)
