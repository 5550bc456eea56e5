#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "support/PtyPair.h"
#include "support/TempDir.h"

#include "device/WinComportManager.h"

// The port manager over a fake machine whose one port, COM3, is a real pty: the test plays
// the device on its other end. Sleeps are recorded, not slept.
class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device.ok());
        tmp.mkdir(QStringLiteral("ports"));
        ASSERT_TRUE(device.linkAs(tmp.file(QStringLiteral("ports")), 3));
        manager = TWinComportManager::Create(PortRegistry({tmp.file(QStringLiteral("sys")),
                                                           QStringLiteral("/dev"),
                                                           tmp.file(QStringLiteral("ports"))}));
    }
    void TearDown() override { manager->Free(); }

    void connect() {
        ASSERT_TRUE(manager->OpenCOMPort(3));
        manager->SetupCOMPort(115200, 30, 30);
    }

    TempDir tmp;
    PtyPair device;
    TWinComportManager* manager = nullptr;
    std::vector<std::uint32_t> sleeps;
};
