#pragma once

#include <QString>

// Makes the Documents folder when it is missing (one level: a fresh home lacks only that)
// and answers whether it can be used. When it cannot, one warning names the folder and
// the reason (a file stands there, the folder above is missing, permission...), since
// every note is silent then and the user must learn why.
bool makeDocumentsFolder(const QString& folder);
