/*
 * Defines the four word tables. Each array's size is fixed by its type, so an initializer with
 * more entries fails to compile and one with fewer leaves the missing entries empty. The tables
 * are namespace-scope QString objects built during dynamic initialization, so code that runs in
 * another file's static initializer cannot count on them being built yet.
 */
#include "core/text/MsgWords.h"

// Index 0 is "Open" and 1 is "Save". An entry of two words, such as "Convert To", is still one
// index, so every later verb's index depends on each entry keeping its place.
const std::array<QString, 72> MsgVerbs = {
    "Open",      "Save",       "Import",    "Export",    "Add",       "Delete",     "Insert",
    "Set",       "Select",     "UnSelect",  "Clear",     "Release",   "Execute",    "Apply",
    "Stop",      "Start",      "Extracting", "Analyse",  "StepRepeat", "Update",    "Rotate",
    "Shift",     "MirrorX",    "Continue",  "Recognize", "Duplicate", "Merge",      "Break",
    "Split",     "Convert To", "UnDo",      "ReDo",      "Exit",      "Enter",      "Exist",
    "Compress",  "ReName",     "Begin",     "End",       "Measure",   "Remain",     "Compressing",
    "OverWrite", "Move",       "Allocate",  "Paint",     "View",      "Sort",       "Reset",
    "Create",    "Inspect",    "Flip",      "Print",     "ReStore",   "Seperate",   "Restrict",
    "Override",  "Assign",     "Edit",      "Test",      "Missing",   "Discard",    "Spray",
    "Spin",      "Store",      "Find",      "Over",      "Hide",      "Optimize",   "Connect",
    "Finish",    "Qeury"};

// Index 0 is "File". "Polygon Boolean", "Test Point" and "Fiducial Mark" are single entries, and
// "Tol." carries its own period, so a format string adds none.
const std::array<QString, 100> MsgNouns = {
    "File",        "Vector",        "Image",       "Data",          "Resolution",
    "Sequence",    "Angle",         "Value",       "Format",        "Width",
    "Height",      "Tol.",          "Datumn",      "Name",          "Directory",
    "Foreground",  "Background",    "Color",       "Layer",         "Polygon Boolean",
    "Task",        "Machine",       "Dichotomy",   "Threashold",    "Compensation",
    "Version",     "Unit",          "Polygon Merge", "Size",        "Text",
    "System",      "Memory",        "Path",        "Grouping",      "PassWord",
    "Button",      "Result",        "Property",    "Difference",    "Space",
    "Count",       "Object",        "Alignment",   "Center",        "Date",
    "Integer",     "Decimal",       "Symbol",      "Polarity",      "Source",
    "Target",      "Level",         "Red",         "Green",         "Blue",
    "Work",        "Orientation",   "Scale",       "Net",           "Test Point",
    "Position",    "Shape",         "4-Wire",      "Length",        "Segment",
    "Radius",      "Diameter",      "Standard",    "Advance",       "Front",
    "Back",        "State",         "Error",       "Message",       "ntWarning",
    "Information", "Confirmation",  "Custom",      "String",        "Reference",
    "Mode",        "Fixture",       "Grid",        "Density",       "Thickness",
    "Type",        "Nc Tool",       "Probe",       "Slop",          "Project",
    "Board",       "Fiducial Mark", "Corner",      "Distance",      "Region",
    "Defect",      "Paper",         "Edge",        "Item",          "Music"};

// Index 0 is "New". "No more" is one entry, and "Max." and "Min." end in a period of their own.
const std::array<QString, 37> MsgAdjectives = {
    "New",      "Old",       "Selected", "All",     "Success", "Fail",    "Same",    "Different",
    "Correct",  "InCorrect", "Theory",   "Ready",   "Current", "Not",     "Supported",
    "Local",    "World",     "Positive", "Negative", "No more", "Max.",   "Min.",    "Enough",
    "Default",  "Related",   "Invalid",  "Other",   "Big",     "Small",   "Proper",  "Near",
    "Valid",    "Empty",     "Radiate",  "Random",  "Prior",   "Next"};

// The case is kept as written: "by" and "very" are lower case, unlike the rest, and "At Least" is
// the last entry, index 20.
const std::array<QString, 21> MsgAdverbs = {
    "Please", "Again", "After", "Before", "Auto", "Manual", "InSide", "OutSide", "May", "Or",
    "Has",    "Will",  "Only",  "To",     "No",   "Already", "Too",  "by",      "very",
    "Thoroughly", "At Least"};
