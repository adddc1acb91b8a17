#pragma once

#include "fakepage.h"
#include "platform/codepage.h"
#include "review/reviewstate.h"
#include "support/text.h"
#include "word/builtinwordbasic.h"
#include "word/export.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace zenir {

// A review exported through the built-in engine without a window.
struct ExportedReview : ::testing::Test
{
    ReviewState state;
    FakePage page;
    std::shared_ptr<BuiltinWordBasic> engine;
    QTemporaryDir dir;

    void SetUp() override
    {
        state.Str_Sp = 1;
        state.Str_Per = true;
        state.Head_51 = cpText(u"Учет <овец> & \"коз\" ");
        state.Head_52 = cpText(u"в хозяйстве");
        state.Foot_11 = cpText(u"Руководитель ");
        state.Foot_12 = cpText(u"доцент кафедры");
        state.Foot_2 = cpText(u"Петров П. П.");
        page.setSection(1, {{u(u"Работа посвящена "), u(u"учету овец.")}, {u(u"Второй\tабзац.")}});
        page.setSection(5, {{u(u"Оценка: отлично.")}});
        exportReview(state, page, [this] {
            engine = std::make_shared<BuiltinWordBasic>(DocumentViewFactory());
            return engine;
        });
        ASSERT_TRUE(engine && engine->document());
    }
    const WordDocument &doc() { return *engine->document(); }
    QString path(const char *name) { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace zenir
