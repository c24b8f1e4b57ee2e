// The parse of the command line over tables of the test's own, with rows of every kind the
// converter's table may hold: an option with an argument, one for some commands only and one
// that needs another. The converter's own rows are held by the invocation table.

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/failures.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The converter's commands under options of the test's own: two flags and a text of Arguments
// stand in for what later options set.
constexpr OptionRow kTestOptions[] = {
    {.name = "--utf16", .commands = {Command::Encode, Command::Decode}, .flag = &Arguments::utf16},
    {.name = "--only-encode",
     .commands = {Command::Encode},
     .flag = &Arguments::utf16,
     .help = "for encode only"},
    {.name = "--needs-utf16",
     .commands = {Command::Encode, Command::Decode},
     .needs = "--utf16",
     .flag = &Arguments::utf16},
    {.name = "--name",
     .argument = "NAME",
     .commands = {Command::Encode, Command::Decode},
     .text = &Arguments::file,
     .help = "a name"},
    {.name = "--", .commands = {Command::Encode, Command::Decode}, .endsOptions = true},
};
constexpr CommandLine kTestLine{kCommands, kTestOptions, kOperands};
static_assert(RowsFit(kTestLine));

// What a parse gave: the command's name, the flag, the text (the file under --name) or the
// usage failure's message.
struct ParseRow {
    const char *name;
    std::vector<const char *> words;
    std::string gives;
};

void PrintTo(const ParseRow &row, std::ostream *out) {
    *out << row.name;
}

std::string Parsed(const std::vector<const char *> &words) {
    try {
        const Arguments arguments = ParseArguments(words, kTestLine);
        return std::string(CommandRowOf(arguments.command).name) +
               (arguments.utf16 ? " utf16" : "") + (arguments.file ? " " + *arguments.file : "");
    } catch (const Failure &failure) {
        EXPECT_EQ(failure.Status().code, 64);
        return failure.what();
    }
}

class ParseTable : public testing::TestWithParam<ParseRow> {};

TEST_P(ParseTable, GivesArgumentsOrUsageFailure) {
    EXPECT_EQ(Parsed(GetParam().words), GetParam().gives);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseTable,
    testing::Values(
        ParseRow{"OptionOfItsCommand", {"encode", "--only-encode"}, "encode utf16"},
        ParseRow{"OptionOfAnotherCommand",
                 {"decode", "--only-encode"},
                 "'--only-encode' does not apply to 'decode'"},
        ParseRow{"NeededOptionGiven", {"decode", "--needs-utf16", "--utf16"}, "decode utf16"},
        ParseRow{"NeededOptionAfter", {"decode", "--utf16", "--needs-utf16"}, "decode utf16"},
        ParseRow{
            "NeededOptionMissing", {"decode", "--needs-utf16"}, "'--needs-utf16' needs '--utf16'"},
        ParseRow{"ArgumentAsNextWord", {"encode", "--name", "x"}, "encode x"},
        ParseRow{"ArgumentAfterEquals", {"encode", "--name=x"}, "encode x"},
        ParseRow{"EmptyArgumentAfterEquals", {"encode", "--name="}, "encode "},
        ParseRow{
            "ArgumentThatLooksLikeAnOption", {"encode", "--name", "--utf16"}, "encode --utf16"},
        ParseRow{"ArgumentMissing", {"encode", "--name"}, "'--name' needs NAME after it"},
        ParseRow{"ArgumentTwice", {"encode", "--name=a", "--name", "b"}, "'--name' given twice"},
        ParseRow{"PrefixOfAnOptionIsUnknown", {"encode", "--nam"}, "unknown option '--nam'"},
        ParseRow{"NameAfterEqualsOfAFlag", {"encode", "--utf16=x"}, "unknown option '--utf16=x'"},
        ParseRow{"OptionsEndedBeforeIt", {"encode", "--", "--only-encode"}, "encode --only-encode"},
        ParseRow{"HelpWinsOverWrongOption", {"decode", "--only-encode", "-h"}, "--help"}),
    [](const auto &info) { return std::string(info.param.name); });

// The usage and --help are made from the rows: each command's options in its line, an option's
// argument after it, an option without help left out of the list.
TEST(CommandLineTables, UsageAndHelpComeFromTheRows) {
    EXPECT_EQ(Usage(kTestLine),
              "usage: quorvel-convert encode [--utf16] [--only-encode] [--needs-utf16] "
              "[--name NAME] [FILE]\n"
              "       quorvel-convert decode [--utf16] [--needs-utf16] [--name NAME] [FILE]\n"
              "       quorvel-convert [encode | decode] --help | -h\n"
              "       quorvel-convert --version\n");
    const std::string help = HelpText(kTestLine);
    EXPECT_NE(help.find("\n  --only-encode for encode only\n  --name NAME a name\n  FILE       "),
              std::string::npos)
        << help;
}

} // namespace
