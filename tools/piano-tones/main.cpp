// piano-tones: the piano's Music Tone files on the command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Command.h"

namespace {

// Every subcommand, one line each.
const Command commands[] = {
    {"dump", "FILE...", "print the tones the piano would load from the files", DumpHelp, runDump},
    {"convert", "IN OUT [--tempo S|N|F]", "convert a tone file (.mtf, .mid) into another", ConvertHelp,
     runConvert},
    {"send", "FILE... --port COM<n>|PATH", "send the files' tones to the device as Send does",
     SendHelp, runSend},
    {"ports", "", "list the serial ports the piano offers", PortsHelp, runPorts},
};

// %-33s pads the name and synopsis to 33 columns to line up the summaries. A longer head is not
// cut, only pushing its summary right.
void printUsage(std::FILE* to) {
    std::fputs("Usage: piano-tones COMMAND [ARGUMENTS...]\n"
               "       piano-tones --help\n"
               "\n"
               "Works with the piano's Music Tone files (.mtf) and Standard MIDI Files (.mid).\n"
               "\n"
               "Commands:\n",
               to);
    for (const Command& c : commands) {
        // An empty synopsis, as for ports, leaves a trailing space inside the padded column.
        const std::string head = std::string(c.name) + ' ' + c.synopsis;
        std::fprintf(to, "  %-33s %s\n", head.c_str(), c.summary);
    }
    std::fputs("\nRun \"piano-tones COMMAND --help\" for the details of one command.\n"
               "Exit status 2 means a usage error.\n",
               to);
}

}  // namespace

// Returns ExitUsage so a command can return this call directly. An empty command points to the
// top-level help instead of a command's.
int usageError(const std::string& command, const std::string& text) {
    std::fprintf(stderr, "piano-tones: %s\n", text.c_str());
    if (command.empty())
        std::fputs("Run \"piano-tones --help\" for the commands.\n", stderr);
    else
        std::fprintf(stderr, "Run \"piano-tones %s --help\" for its usage.\n", command.c_str());
    return ExitUsage;
}

// Every argument before "--" is checked, so "dump a.mtf -h" shows help. "-h" after "--" is an
// operand.
bool wantsHelp(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--") return false;
        if (a == "-h" || a == "--help") return true;
    }
    return false;
}

// Sorts as runConvert and runSend do by hand: a lone "-" and everything after "--" are operands,
// options keep their order.
void splitArguments(const std::vector<std::string>& args, std::vector<std::string>& options,
                    std::vector<std::string>& operands) {
    bool onlyOperands = false;
    for (const std::string& a : args) {
        if (!onlyOperands && a == "--")
            onlyOperands = true;
        else if (!onlyOperands && a.size() > 1 && a[0] == '-')
            options.push_back(a);
        else
            operands.push_back(a);
    }
}

int main(int argc, char** argv) {
    // With no command, usage goes to stderr with ExitUsage. An explicit help request, below, goes
    // to stdout with 0.
    if (argc < 2) {
        printUsage(stderr);
        return ExitUsage;
    }
    const std::string name = argv[1];
    if (name == "-h" || name == "--help" || name == "help") {
        printUsage(stdout);
        return 0;
    }
    for (const Command& c : commands) {
        // Names match exactly and case-sensitively. The command receives only the arguments after
        // its name.
        if (name == c.name) return c.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    // An empty command name makes usageError point to "piano-tones --help".
    return usageError("", "unknown command " + name);
}
