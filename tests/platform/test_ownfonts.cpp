#include "platform/ownfonts.h"

#include <QFontDatabase>
#include <QRawFont>
#include <gtest/gtest.h>

using namespace zenir;

// Times New Roman and Arial where the system lacks them are their metric twins, each face
// its own (not a slanted or thickened regular): on Windows from the program's own copies, on
// Linux from fonts-liberation2. Under the test's offscreen platform Windows shows no system
// fonts at all, so there the program's own are all there is.
TEST(OwnFonts, TimesNewRomanAndArialHaveTheirTwinsInEveryFace)
{
    const QStringList registered = installOwnFonts();
#ifdef Q_OS_WIN
    EXPECT_EQ(registered, QStringList({QStringLiteral("Liberation Sans"),
                                       QStringLiteral("Liberation Serif")}));
#else
    EXPECT_TRUE(registered.isEmpty()) << "Linux takes the system's fonts";
#endif
    EXPECT_TRUE(installOwnFonts().isEmpty()) << "once is enough";

    const struct
    {
        const char *family, *twin;
    } cases[] = {{"Times New Roman", "Liberation Serif"}, {"Arial", "Liberation Sans"}};
    for (const auto &c : cases)
        for (const bool bold : {false, true})
            for (const bool italic : {false, true}) {
                SCOPED_TRACE(std::string(c.family) + (bold ? " bold" : "") +
                             (italic ? " italic" : ""));
                QFont font(QLatin1String(c.family));
                font.setPixelSize(16);
                font.setBold(bold);
                font.setItalic(italic);
                const QRawFont raw = QRawFont::fromFont(font);
                ASSERT_TRUE(raw.isValid());
                // A substitute's name comes back as Qt keeps it, in lower case.
                if (!QFontDatabase::hasFamily(QLatin1String(c.family)))
                    EXPECT_EQ(raw.familyName().toCaseFolded(),
                              QString::fromLatin1(c.twin).toCaseFolded());
                EXPECT_EQ(raw.weight() >= QFont::Bold, bold) << raw.weight();
                EXPECT_EQ(raw.style() != QFont::StyleNormal, italic);
                EXPECT_EQ(raw.styleName(), QLatin1String(bold && italic ? "Bold Italic"
                                                         : bold         ? "Bold"
                                                         : italic       ? "Italic"
                                                                        : "Regular"));
            }
}
