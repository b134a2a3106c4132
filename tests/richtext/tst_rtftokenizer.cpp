/*
 * Checks how RTF bytes are split into tokens and how a whole group is skipped. The token tests
 * flatten the stream into short strings, so one list comparison covers type, name, parameter and
 * data of a complete input. The skipping tests take the opening brace first, call skipGroup() and
 * then look at the next token, which shows exactly where the tokenizer stopped.
 */
#include "TestRunner.h"

#include "richtext/RtfTokenizer.h"

using richtext::RtfToken;
using richtext::RtfTokenizer;

namespace {

// Tokens written compactly: "{", "}", "\\name", "\\name=N", "sym:x", "hex:HHHH", "text:...",
// "bin:...".
QStringList describe(const QByteArray &rtf)
{
    QStringList out;
    RtfTokenizer tokens(rtf);
    // The limit makes a tokenizer that does not reach End fail the comparison instead of hanging
    // the test. End itself is not listed, and an input of 1000 tokens or more would be cut here.
    for (int guard = 0; guard < 1000; ++guard) {
        const RtfToken t = tokens.next();
        switch (t.type) {
        case RtfToken::Type::End:
            return out;
        case RtfToken::Type::GroupStart:
            out << "{";
            break;
        case RtfToken::Type::GroupEnd:
            out << "}";
            break;
        case RtfToken::Type::ControlWord:
            // The parameter is shown only if one was present, which keeps \b (written "\b") apart
            // from \b0 (written "\b=0").
            out << "\\" + QString::fromLatin1(t.name.toByteArray()) +
                       (t.hasParam ? "=" + QString::number(t.param) : QString());
            break;
        case RtfToken::Type::ControlSymbol:
            out << "sym:" + QString(QLatin1Char(t.symbol));
            break;
        case RtfToken::Type::HexBytes:
            out << "hex:" + QString::fromLatin1(t.data.toByteArray().toHex());
            break;
        case RtfToken::Type::Text:
            out << "text:" + QString::fromLatin1(t.data.toByteArray());
            break;
        case RtfToken::Type::Binary:
            out << "bin:" + QString::fromLatin1(t.data.toByteArray());
            break;
        }
    }
    return out;
}

}  // namespace

class TestRtfTokenizer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokens_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("words and groups")
            << QByteArray("{\\rtf1\\b bold\\b0 x}")
            << QStringList{"{", "\\rtf=1", "\\b", "text:bold", "\\b=0", "text:x", "}"};
        QTest::newRow("negative parameter and its delimiting space")
            << QByteArray("\\fi-360 a") << QStringList{"\\fi=-360", "text:a"};
        // The first space belongs to \par and vanishes; the second is already text.
        QTest::newRow("only one space is the delimiter")
            << QByteArray("\\par  a") << QStringList{"\\par", "text: a"};
        QTest::newRow("a non-letter ends a word") << QByteArray("\\tab;")
                                                  << QStringList{"\\tab", "text:;"};
        QTest::newRow("a hyphen without digits is text")
            << QByteArray("\\li-x") << QStringList{"\\li", "text:-x"};
        QTest::newRow("control symbols") << QByteArray("\\{\\}\\\\\\~\\*")
                                         << QStringList{"sym:{", "sym:}", "sym:\\", "sym:~", "sym:*"};
        // Neighbouring hex bytes join into one token. Each \' takes just two digits, so the ab
        // that follows is text although both letters are hex digits.
        QTest::newRow("hex bytes in a row") << QByteArray("\\'cf\\'F0ab") << QStringList{"hex:cff0", "text:ab"};
        QTest::newRow("hex bytes around a word") << QByteArray("\\'cf\\b\\'f0")
                                                 << QStringList{"hex:cf", "\\b", "hex:f0"};
        // Without two valid digits there is no hex byte: the quote becomes a symbol and whatever
        // follows it is read as text.
        QTest::newRow("hex byte cut off") << QByteArray("\\'c") << QStringList{"sym:'", "text:c"};
        QTest::newRow("hex byte with a bad digit") << QByteArray("\\'cf\\'zz")
                                                   << QStringList{"hex:cf", "sym:'", "text:zz"};
        // A line end is dropped but still splits the text, hence two tokens rather than one.
        QTest::newRow("line ends are not text")
            << QByteArray("ab\r\ncd\n") << QStringList{"text:ab", "text:cd"};
        // After the delimiting space, three raw bytes are taken: a closing brace, an opening brace
        // and a backslash. The x is then plain text, not the control word \x.
        QTest::newRow("binary data may hold braces")
            << QByteArray("{\\bin3 }{\\x}") << QStringList{"{", "bin:}{\\", "text:x", "}"};
        QTest::newRow("binary longer than the data")
            << QByteArray("\\bin100 abc") << QStringList{"bin:abc"};
        // A value too large for int is held at the largest int instead of wrapping round.
        QTest::newRow("parameter beyond int")
            << QByteArray("\\fs99999999999999") << QStringList{"\\fs=2147483647"};
        QTest::newRow("backslash at the end") << QByteArray("a\\") << QStringList{"text:a"};
    }

    void tokens()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QStringList, expected);
        QCOMPARE(describe(rtf), expected);
    }

    void skipGroupStopsAfterTheMatchingBrace_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("nested groups") << QByteArray("{\\*\\x{a{b}}c}after");
        QTest::newRow("escaped braces") << QByteArray("{\\*\\x \\{ \\} }after");
        // The first two closing braces are the data of \bin2 and only the third ends the group.
        // Counting them as braces would stop too early, and the next token would be a GroupEnd
        // instead of text.
        QTest::newRow("braces in binary data") << QByteArray("{\\*\\x\\bin2 }}}after");
    }

    void skipGroupStopsAfterTheMatchingBrace()
    {
        QFETCH(QByteArray, rtf);
        RtfTokenizer tokens(rtf);
        // skipGroup() expects the opening brace to be consumed already; it then reads on to the
        // brace that closes that group.
        QCOMPARE(tokens.next().type, RtfToken::Type::GroupStart);
        tokens.skipGroup();
        const RtfToken next = tokens.next();
        QCOMPARE(next.type, RtfToken::Type::Text);
        QCOMPARE(next.data.toByteArray(), QByteArray("after"));
    }

    // Four groups are open when the input runs out, so the skip has to stop at the end of the data
    // and leave End as the next token.
    void skipGroupOfAnUnclosedGroupEndsTheInput()
    {
        RtfTokenizer tokens("{\\*\\x {{{ never closed");
        tokens.next();
        tokens.skipGroup();
        QCOMPARE(tokens.next().type, RtfToken::Type::End);
    }
};

KELVRA_REGISTER_TEST(TestRtfTokenizer)
#include "tst_rtftokenizer.moc"
