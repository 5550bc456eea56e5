// What the program carries inside and where the user's documents are, on Qt.
#include <gtest/gtest.h>

#include "ui/QtResources.h"

TEST(QtResources, ResourcesAreFoundWithoutRegardToCase) {
    QtResources resources;
    EXPECT_FALSE(resources.readResource("PIANO.SVG").isEmpty());
    EXPECT_TRUE(resources.readResource("no-such-resource").isEmpty());
}

// The recording is written into this folder; the callers add the delimiter themselves.
TEST(QtResources, DocumentsFolderHasNoTrailingDelimiter) {
    QtResources resources;
    const QString folder = resources.documentsFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_FALSE(folder.endsWith('/'));
}
