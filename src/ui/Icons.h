#pragma once

#include <QIcon>

// The image list of the toolbar buttons: our own drawings in resources/icons, each file
// named after its index ("11-record.svg"). 0 apps menu, 1 search, 2 send, 3 download,
// 4 view, 5 apply, 6 connect, 7 volume off, 8 volume up, 9 play, 10 pause, 11 record,
// 12 audio wave, 13 cross, 14 new, 15 open, 16 save. An index without a drawing (-1 for
// "no icon") gives an empty icon.
QIcon ImageListIcon(int index);
// How many entries the image list has.
int ImageListCount();
