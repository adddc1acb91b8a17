#pragma once

#include "review/page.h"

namespace zenir {

// A page without widgets that keeps nothing; fakes override what they need.
class NullPage : public Page
{
public:
    QByteArray memoText(int) const override { return {}; }
    void setMemoText(int, const QByteArray &) override {}
    QList<QByteArray> memoLines(int) const override { return {}; }
    void memoCut(int) override {}
    void memoCopy(int) override {}
    void memoPaste(int) override {}
    bool memoCanUndo(int) const override { return false; }
    void memoUndo(int) override {}
    QByteArray labelText(PageLabel) const override { return {}; }
    void setLabelText(PageLabel, const QByteArray &) override {}
    void setControlFont(TextControl, const QByteArray &, int, quint8) override {}
    quint8 controlFontStyle(TextControl) const override { return 0; }
    bool isChecked(CheckItem) const override { return false; }
    void setChecked(CheckItem, bool) override {}
    void setPanelColor(const QColor &) override {}
};

} // namespace zenir
