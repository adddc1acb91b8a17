#include "reviewexport.h"

#include "platform/codepage.h"

namespace zenir::lotest {
namespace {

// Each text that joins a line with other characters holds at most 255 bytes.
QByteArray composed(const QByteArray &text)
{
    return text.left(255);
}

void call(WordBasic &word, const char *command, const QList<WordBasicArg> &args = {})
{
    word.call(command, args);
}

void formatParagraph(WordBasic &word, int left, int right, int alignment, int first)
{
    call(word, "FormatParagraph",
         {{"LeftIndent", left},
          {"RightIndent", right},
          {"Alignment", alignment},
          {"FirstIndent", first}});
}

} // namespace

ReviewTexts typicalReview()
{
    ReviewTexts r;
    r.head1 = cpText(u"ОТЗЫВ");
    r.head2 = cpText(u"руководителя о дипломной работе студента");
    r.head3 = cpText(u"Иванова Петра Сергеевича");
    r.head4 = cpText(u"на тему:");
    r.head51 = cpText(u"Автоматизированная система учёта ");
    r.head52 = cpText(u"заявок малого предприятия");
    r.foot11 = cpText(u"Руководитель, доцент кафедры АСОИУ ");
    r.foot12 = cpText(u"кандидат технических наук");
    r.foot2 = cpText(u"А. Н. Смирнов");
    r.sections[0] = {cpText(u"Дипломная работа посвящена разработке автоматизированной "),
                     cpText(u"системы учёта заявок, поступающих в малое предприятие по "),
                     cpText(u"телефону и электронной почте.")};
    r.sections[1] = {cpText(u"Поставленная цель достигнута полностью: проведено обследование "),
                     cpText(u"предметной области, спроектирована база данных и реализовано "),
                     cpText(u"клиентское приложение.")};
    r.sections[2] = {cpText(u"Студент самостоятельно выполнил проектирование и программирование "),
                     cpText(u"всех модулей системы."),
                     cpText(u"Особо следует отметить тщательность тестирования.")};
    r.sections[3] = {};
    r.sections[4] = {cpText(u"Работа заслуживает оценки «отлично», а её автор — присвоения "),
                     cpText(u"квалификации инженера.")};
    return r;
}

QByteArray sectionText(const ReviewTexts &review, int index)
{
    QByteArray text;
    for (const QByteArray &line : review.sections.at(index))
        text += line;
    return text;
}

void sendReview(WordBasic &word, const ReviewTexts &r)
{
    call(word, "AppShow");
    call(word, "FileNew", {{{}, QByteArray("Normal")}});
    static const char *const spacing[] = {"SpacePara1", "SpacePara15", "SpacePara2"};
    if (r.lineSpacing >= 0 && r.lineSpacing <= 2)
        call(word, spacing[r.lineSpacing]);
    if (r.hyphenation)
        call(word, "ToolsHyphenation", {{"AutoHyphenation", 1}});
    if (r.fullScreen)
        call(word, "ToggleFull");
    formatParagraph(word, 0, 0, 1, 0);

    auto insert = [&](const QByteArray &text) { call(word, "Insert", {{{}, text}}); };
    call(word, "Bold");
    insert(composed(r.head1 + "\r\r"));
    insert(composed(r.head2 + "\r\r"));
    call(word, "Bold");
    insert(composed(r.head3 + "\r\r"));
    insert(composed(r.head4 + "\r\r"));
    call(word, "Bold");
    insert(composed("'" + r.head51 + "\r"));
    call(word, "Bold");
    insert(composed(r.head52 + "'\r"));

    for (const QList<QByteArray> &lines : r.sections) {
        call(word, "InsertPara");
        formatParagraph(word, 0, 0, 3, 15);
        for (const QByteArray &line : lines)
            insert(line);
    }
    call(word, "InsertPara");
    formatParagraph(word, 0, 0, 0, 0);
    insert(composed("\r" + r.foot11 + "\n" + r.foot12 + "\r"));
    formatParagraph(word, 0, 0, 2, 0);
    insert(r.foot2);
    call(word, "EditGoTo", {{{}, QByteArray("l12")}});
}

} // namespace zenir::lotest
