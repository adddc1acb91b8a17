#include "word/comwordbasic.h"

#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/fileerror.h"
#include "word/commandtable.h"

#include <objbase.h>
#include <oleauto.h>
#include <string>
#include <vector>
#include <windows.h>

namespace zenir {
namespace {

// The automation runtime, initialised once for the (single) user-interface thread and kept
// until the process ends. A thread that already runs in another mode keeps it.
void ensureCom()
{
    static const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Q_UNUSED(hr);
}

QString bstrText(BSTR s)
{
    return s ? QString::fromWCharArray(s, int(SysStringLen(s))) : QString();
}

// The system's text for a failure code, with the code itself.
QString systemText(HRESULT hr)
{
    const QString text = systemErrorText(DWORD(hr));
    const QString code = QStringLiteral("0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0'));
    return text.isEmpty() ? QStringLiteral("Ошибка OLE %1").arg(code)
                          : QStringLiteral("%1 (%2)").arg(text, code);
}

// Failures that mean the server process is no longer there.
bool serverGone(HRESULT hr)
{
    switch (hr) {
    case RPC_E_DISCONNECTED:
    case RPC_E_SERVER_DIED:
    case RPC_E_SERVER_DIED_DNE:
    case CO_E_OBJNOTCONNECTED:
    case HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE):
    case HRESULT_FROM_WIN32(RPC_S_CALL_FAILED):
    case HRESULT_FROM_WIN32(RPC_S_CALL_FAILED_DNE):
        return true;
    default:
        return false;
    }
}

std::wstring wide(const QByteArray &latin)
{
    return QString::fromLatin1(latin).toStdWString();
}

class Variant
{
public:
    Variant() { VariantInit(&v); }
    ~Variant() { VariantClear(&v); }
    Variant(const Variant &) = delete;
    Variant &operator=(const Variant &) = delete;
    VARIANT v;
};

void setArgument(VARIANT &target, const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray) {
        const QString text = cp::toUnicode(value.toByteArray());
        target.vt = VT_BSTR;
        target.bstrVal =
            SysAllocStringLen(reinterpret_cast<const OLECHAR *>(text.utf16()), UINT(text.size()));
    } else {
        target.vt = VT_I4;
        target.lVal = value.toInt();
    }
}

// A command's value: text back in the code page, numbers as 32-bit integers.
QVariant valueOf(VARIANT &result)
{
    switch (result.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return {};
    case VT_BSTR:
        return cp::fromUnicode(bstrText(result.bstrVal));
    case VT_BOOL:
        return result.boolVal ? -1 : 0;
    default:
        break;
    }
    if (SUCCEEDED(VariantChangeType(&result, &result, 0, VT_I4)))
        return int(result.lVal);
    if (SUCCEEDED(VariantChangeType(&result, &result, 0, VT_BSTR)))
        return cp::fromUnicode(bstrText(result.bstrVal));
    return {};
}

class ComWordBasic : public WordBasic
{
public:
    explicit ComWordBasic(IDispatch *dispatch) : m_dispatch(dispatch) {}
    ~ComWordBasic() override { m_dispatch->Release(); }
    ComWordBasic(const ComWordBasic &) = delete;
    ComWordBasic &operator=(const ComWordBasic &) = delete;

    bool isWord() const override { return true; } // "Word.Basic" is Word's automation object
    QString inWordProcessor() const override { return QStringLiteral("в Microsoft Word"); }

    QVariant call(const QByteArray &command, const QList<WordBasicArg> &args) override
    {
        // A question whether Word runs, asked of a Word that has gone, has its answer: no.
        const bool isRunningQuestion = command.compare("AppIsRunning", Qt::CaseInsensitive) == 0;
        if (isRunningQuestion && m_gone)
            return 0;
        // Word is asked only what every engine of the program accepts, in the same types.
        const BoundWordCall bound = bindWordCall(command, args);
        try {
            return invoke(command, bound.args);
        } catch (const ServerGone &gone) {
            m_gone = true;
            if (isRunningQuestion)
                return 0;
            throw Error(gone.text);
        }
    }

private:
    struct ServerGone
    {
        QString text;
    };

    [[noreturn]] void fail(HRESULT hr, const QString &text)
    {
        if (serverGone(hr))
            throw ServerGone{text};
        throw Error(text);
    }

    QVariant invoke(const QByteArray &command, const QList<WordBasicArg> &args)
    {
        // Named arguments are bound by name, looked up anew at each call with the command.
        QList<const WordBasicArg *> positional, named;
        for (const WordBasicArg &a : args)
            (a.name.isEmpty() ? positional : named).append(&a);
        std::vector<std::wstring> nameStore{wide(command)};
        for (const WordBasicArg *a : named)
            nameStore.push_back(wide(a->name));
        std::vector<LPOLESTR> names;
        for (std::wstring &n : nameStore)
            names.push_back(n.data());
        std::vector<DISPID> ids(names.size(), DISPID_UNKNOWN);
        HRESULT hr = m_dispatch->GetIDsOfNames(IID_NULL, names.data(), UINT(names.size()),
                                               LOCALE_USER_DEFAULT, ids.data());
        if (FAILED(hr)) {
            QString what = QString::fromLatin1(command);
            for (size_t i = 1; i < ids.size(); ++i)
                if (ids[i] == DISPID_UNKNOWN && hr == DISP_E_UNKNOWNNAME)
                    what += u'.' + QString::fromLatin1(named.at(qsizetype(i - 1))->name);
            fail(hr, QStringLiteral("%1: %2").arg(what, systemText(hr)));
        }

        // Arguments go in reverse order: the named ones first (in step with their ids),
        // then the positional ones.
        std::vector<Variant> values(size_t(args.size()));
        std::vector<DISPID> namedIds;
        size_t k = 0;
        for (qsizetype i = named.size() - 1; i >= 0; --i) {
            setArgument(values[k++].v, named.at(i)->value);
            namedIds.push_back(ids[size_t(i) + 1]);
        }
        for (qsizetype i = positional.size() - 1; i >= 0; --i)
            setArgument(values[k++].v, positional.at(i)->value);
        std::vector<VARIANT> raw;
        for (Variant &v : values)
            raw.push_back(v.v);
        DISPPARAMS params{raw.empty() ? nullptr : raw.data(),
                          namedIds.empty() ? nullptr : namedIds.data(), UINT(raw.size()),
                          UINT(namedIds.size())};

        Variant result;
        EXCEPINFO exception{};
        UINT argumentError = 0;
        hr = m_dispatch->Invoke(ids[0], IID_NULL, LOCALE_USER_DEFAULT,
                                DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, &result.v,
                                &exception, &argumentError);
        if (hr == DISP_E_EXCEPTION) {
            if (exception.pfnDeferredFillIn)
                exception.pfnDeferredFillIn(&exception);
            // Word's own description when it gives one, else the system's text for its code.
            QString text = bstrText(exception.bstrDescription).trimmed();
            const HRESULT code =
                exception.scode
                    ? exception.scode
                    : (exception.wCode ? MAKE_HRESULT(1, FACILITY_ITF, exception.wCode) : hr);
            SysFreeString(exception.bstrSource);
            SysFreeString(exception.bstrDescription);
            SysFreeString(exception.bstrHelpFile);
            if (text.isEmpty())
                text = systemText(code);
            fail(code, text);
        }
        if (FAILED(hr))
            fail(hr, QStringLiteral("%1: %2").arg(QString::fromLatin1(command), systemText(hr)));
        return valueOf(result.v);
    }

    IDispatch *m_dispatch;
    bool m_gone = false;
};

bool classId(const QByteArray &programId, CLSID &id, HRESULT &hr)
{
    ensureCom();
    const std::wstring name = wide(programId);
    hr = CLSIDFromProgID(name.c_str(), &id);
    return SUCCEEDED(hr);
}

} // namespace

bool comClassRegistered(const QByteArray &programId)
{
    CLSID id;
    HRESULT hr;
    return classId(programId, id, hr);
}

WordBasicRef createComWordBasic(const QByteArray &programId)
{
    CLSID id;
    HRESULT hr;
    const QString name = QString::fromLatin1(programId);
    if (!classId(programId, id, hr))
        throw Error(QStringLiteral("%1: %2").arg(name, systemText(hr)));
    IDispatch *dispatch = nullptr;
    hr = CoCreateInstance(id, nullptr, CLSCTX_LOCAL_SERVER | CLSCTX_INPROC_SERVER, IID_IDispatch,
                          reinterpret_cast<void **>(&dispatch));
    if (FAILED(hr) || !dispatch)
        throw Error(QStringLiteral("%1: %2").arg(name, systemText(hr)));
    return std::make_shared<ComWordBasic>(dispatch);
}

} // namespace zenir
