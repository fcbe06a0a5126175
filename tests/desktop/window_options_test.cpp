// The options the entry hands to the shell carry the process's own texts.

#include "desktop/window_options.hpp"

#include <gtest/gtest.h>

namespace velmarin {
namespace {

TEST(WindowOptions, CarryTheWindowsTurkishTexts) {
    App app;
    const shell::WindowOptions options = windowOptions(app);
    EXPECT_EQ(options.title, "Kelvora Sorgu Onaylayıcı");
    EXPECT_EQ(options.texts.rendererLostTitle, "Hata");
    EXPECT_EQ(options.texts.rendererLostMessage,
              "Web görünümünün işlemi çöktü; uygulamanın yeniden başlatılması gerekiyor.");
    ASSERT_TRUE(options.texts.newArrivals);
    EXPECT_EQ(options.texts.newArrivals(1), "1 yeni sorgu onay bekliyor");
    EXPECT_EQ(options.texts.newArrivals(1234), "1234 yeni sorgu onay bekliyor");
    EXPECT_EQ(options.texts.dialogButtons.open, "_Aç");
    EXPECT_EQ(options.texts.dialogButtons.save, "_Kaydet");
    EXPECT_EQ(options.texts.dialogButtons.cancel, "_Vazgeç");
    EXPECT_EQ(options.texts.dialogButtons.ok, "_Tamam");
}

}  // namespace
}  // namespace velmarin
