#pragma once

class MainWindow;

// Switches for scripts and benchmarks that drive the real program, read from the
// environment:
//   PIANO_GEOMETRY_FILE=<path>  whenever the window has been arranged or moved or has
//                               changed page, every named control's place on the screen is
//                               written there, one line "name x y width height visible"
//                               each (written whole, by replacing the file).
//   PIANO_QUIT_WHEN_SHOWN=1     prints "shown" on standard output once the window has been
//                               painted for the first time, then quits.
void installDiagnostics(MainWindow& window);
