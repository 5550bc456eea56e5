// piano-tones ports: the serial ports as the piano's Connection page lists them.
#include <cstdio>

#include "Command.h"
#include "device/PortRegistry.h"

const char* const PortsHelp =
    "Usage: piano-tones ports\n"
    "\n"
    "Lists the serial ports the piano offers, sorted as the Connection page sorts them,\n"
    "one line each: the name (COM<n>), the device path and, where the system names it,\n"
    "the USB product, separated by tabs. ttyS<k> is COM<k+1>, ttyUSB<k> COM<k+33>,\n"
    "ttyACM<k> COM<k+65>; a link COM<n> in $XDG_CONFIG_HOME/piano/ports registers any other\n"
    "terminal device (a pseudo-terminal, for example) as COM<n>.\n"
    "\n"
    "Exit status: 0, also when there is no port; 2 for a usage error.\n";

int runPorts(const std::vector<std::string>& args) {
    if (wantsHelp(args)) {
        std::fputs(PortsHelp, stdout);
        return 0;
    }
    // Help flags are handled above, so "ports --help" works while any other argument is a usage
    // error.
    if (!args.empty()) return usageError("ports", "ports takes no arguments");
    // Each port becomes two or three tab-separated fields. The description is added only when it
    // is non-empty, so a tab never trails the device path.
    for (const PortInfo& p : PortRegistry::forUser().list()) {
        QString line = p.name + QLatin1Char('\t') + p.devicePath;
        if (!p.description.isEmpty()) line += QLatin1Char('\t') + p.description;
        std::printf("%s\n", line.toLocal8Bit().constData());
    }
    return 0;
}
