#include "app/command_line.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

struct ArgsCase {
    QStringList arguments;
    bool verbose;
    bool atLogon;
    bool inspect = false;
    InstanceRequest request = InstanceRequest::Show;
    bool help = false;
    bool version = false;
};

class CommandLineTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(CommandLineTest, WholeCaseSensitiveArgumentsAnywhere)
{
    const ArgsCase &c = GetParam();
    EXPECT_EQ(isVerbose(c.arguments), c.verbose) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(isStartAtLogon(c.arguments), c.atLogon) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(isInspect(c.arguments), c.inspect) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(instanceRequestOf(c.arguments), c.request) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(isHelp(c.arguments), c.help) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(isVersion(c.arguments), c.version) << c.arguments.join(' ').toStdString();
}

TEST(CommandLineTextTest, HelpNamesEveryArgumentAndVersionTheNumber)
{
    for (const char *argument : {"-v", "--verbose", "/startup", "-startup", "--inspect",
                                 "--toggle-window", "--paste-previous", "--paste-sequential",
                                 "--help", "--version"})
        EXPECT_TRUE(helpText().contains(QLatin1String(argument))) << argument;
    EXPECT_TRUE(helpText().startsWith(QStringLiteral("Usage: ostrel ")));
    EXPECT_EQ(versionText(), QStringLiteral("Ostrel " OSTREL_VERSION));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(ArgsCase{{}, false, false},
                      ArgsCase{{"-v"}, true, false},
                      ArgsCase{{"--verbose"}, true, false},
                      ArgsCase{{"x", "y", "-v"}, true, false},
                      ArgsCase{{"-V"}, false, false},
                      ArgsCase{{"--Verbose"}, false, false},
                      ArgsCase{{"-verbose"}, false, false},
                      ArgsCase{{"--v"}, false, false},
                      ArgsCase{{"-vv"}, false, false},
                      ArgsCase{{"/startup"}, false, true},
                      ArgsCase{{"a", "-startup"}, false, true},
                      ArgsCase{{"--startup"}, false, false},
                      ArgsCase{{"/Startup"}, false, false},
                      ArgsCase{{"startup"}, false, false},
                      ArgsCase{{"/startup=1"}, false, false},
                      ArgsCase{{"/startup", "--verbose"}, true, true},
                      ArgsCase{{"--inspect"}, false, false, true},
                      ArgsCase{{"-v", "--inspect"}, true, false, true},
                      ArgsCase{{"-inspect"}, false, false, false},
                      ArgsCase{{"--Inspect"}, false, false, false},
                      ArgsCase{{"--inspect=1"}, false, false, false},
                      ArgsCase{{"--toggle-window"}, false, false, false,
                               InstanceRequest::ToggleWindow},
                      ArgsCase{{"-v", "--paste-previous"}, true, false, false,
                               InstanceRequest::PastePrevious},
                      ArgsCase{{"--paste-sequential"}, false, false, false,
                               InstanceRequest::PasteSequential},
                      ArgsCase{{"--paste-sequential", "--toggle-window"}, false, false, false,
                               InstanceRequest::PasteSequential},
                      ArgsCase{{"--toggle"}, false, false, false},
                      ArgsCase{{"--Toggle-Window"}, false, false, false},
                      ArgsCase{{"--paste-previous=1"}, false, false, false},
                      ArgsCase{{"--help"}, false, false, false, InstanceRequest::Show, true},
                      ArgsCase{{"-v", "--version"}, true, false, false, InstanceRequest::Show,
                               false, true},
                      ArgsCase{{"-help"}, false, false, false},
                      ArgsCase{{"--Help"}, false, false, false}));

}  // namespace
}  // namespace ostrel
