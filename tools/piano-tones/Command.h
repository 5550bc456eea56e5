#pragma once

#include <string>
#include <vector>

// One subcommand of piano-tones. To add one: write its run function and help text in a
// file of its own, declare them below and add one line to the table in main.cpp.
struct Command {
    const char* name;       // as typed: "dump"
    const char* synopsis;   // the arguments for the usage line: "FILE..."
    const char* summary;    // one line for the command list
    const char* help;       // the text of "piano-tones <name> --help"
    // Runs the command with the arguments after its name; returns the exit status.
    int (*run)(const std::vector<std::string>& args);
};

// Exit status shared by the commands.
inline constexpr int ExitUsage = 2;

// Prints "piano-tones: <text>" and the hint to ask for help to standard error; returns
// ExitUsage, for "return usageError(...)".
int usageError(const std::string& command, const std::string& text);

// Splits a command's arguments into options (before "--", beginning with "-" but not "-"
// alone) and operands. True when args hold "-h" or "--help".
bool wantsHelp(const std::vector<std::string>& args);
void splitArguments(const std::vector<std::string>& args, std::vector<std::string>& options,
                    std::vector<std::string>& operands);

// --- the commands ------------------------------------------------------------------------
extern const char* const DumpHelp;
int runDump(const std::vector<std::string>& args);
extern const char* const ConvertHelp;
int runConvert(const std::vector<std::string>& args);
extern const char* const SendHelp;
int runSend(const std::vector<std::string>& args);
extern const char* const PortsHelp;
int runPorts(const std::vector<std::string>& args);
