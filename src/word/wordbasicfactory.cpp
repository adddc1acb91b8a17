/*
 * Keeps the process-wide table of word-processor engines and makes WordBasic objects through it.
 * Registering, selecting and overriding only change the shared Engines value; createWordBasic
 * reads it at each call, so a change takes effect with the next object made.
 */
#include "word/wordbasicfactory.h"

#include "platform/error.h"
#include "word/builtinwordbasic.h"

#include <QMap>

namespace zenir {
namespace {

struct Engines
{
    QMap<QByteArray, WordEngineFactory> byName{
        {builtinEngineName, [] { return WordBasicRef(std::make_shared<BuiltinWordBasic>()); }}};
    QByteArray selected = builtinEngineName;
    WordEngineFactory override;
};

Engines &engines()
{
    // Built on first use, so a registration made while other statics are being initialised finds
    // the table ready.
    static Engines e;
    return e;
}

} // namespace

void registerWordEngine(const QByteArray &name, WordEngineFactory factory)
{
    // A name already registered gets the new factory in place of the old one.
    engines().byName.insert(name, std::move(factory));
}

bool hasWordEngine(const QByteArray &name)
{
    return engines().byName.contains(name);
}

void selectWordEngine(const QByteArray &name)
{
    engines().selected = name;
}

QByteArray selectedWordEngine()
{
    return engines().selected;
}

void setWordEngineFactory(WordEngineFactory factory)
{
    engines().override = std::move(factory);
}

WordBasicRef createWordBasic(const QByteArray &programId)
{
    if (programId.compare("Word.Basic", Qt::CaseInsensitive) != 0)
        throw Error(QStringLiteral("Неизвестный программный идентификатор \"%1\"")
                        .arg(QString::fromLatin1(programId)));
    Engines &e = engines();
    WordEngineFactory factory = e.override;
    if (!factory) {
        const auto it = e.byName.constFind(e.selected);
        // An empty function under a known name counts as not installed, although hasWordEngine()
        // answers true for it.
        if (it == e.byName.constEnd() || !*it)
            throw Error(QStringLiteral("Текстовый процессор \"%1\" не установлен")
                            .arg(QString::fromLatin1(e.selected)));
        factory = *it;
    }
    WordBasicRef made = factory();
    if (!made)
        throw Error(QStringLiteral("Не удалось создать объект Word.Basic"));
    return made;
}

} // namespace zenir
