#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

namespace zenir {

class Page;
struct ReviewState;

// The question asked when a section folder holds no file of the section's kind. It
// names the folder as the file system does.
QString missingSectionFileQuestion(const ReviewState &state, int row);

// True when the folder holds an entry (file, folder, hidden or not) whose name ends in
// "." plus the extension.
bool folderHoldsSectionFile(const ReviewState &state, int row);

// The load command of the current section: offers to create the default file when the
// section's folder holds none, lets the user choose a file and puts its text into the
// memo. With FlagExtMacrosOnLoad the macros of all sections are expanded at the end unless
// the user declined the offer. A failed read leaves the memo's text and the path field as
// they were. This command and the save follow a renamed start folder and stop, saying so,
// at a removed one (followStartFolder()).
void loadToMemo(ReviewState &state, Page &page);

// The save command of the current section: writes the memo's text to the chosen file
// and remembers its path; the dialog opens in the section's folder, made when missing.
// writeConfig runs at the end unless the write failed.
void saveFromMemo(ReviewState &state, Page &page, const std::function<void()> &writeConfig);

// Edits the header or footer line of the label named labelName (the second box for the
// nominative name follows the third line), then composes the title line anew.
void editHeadFoot(ReviewState &state, Page &page, QByteArrayView labelName);

} // namespace zenir
