// Widget tests run inside one application object, on the offscreen platform.
#include <gtest/gtest.h>

#include <memory>
#include "toolkit/application.h"
#include "toolkit/bureauqt.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ZelApplication app(argc, argv);
    zel::installerBureau(std::make_shared<tk::BureauQt>());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
