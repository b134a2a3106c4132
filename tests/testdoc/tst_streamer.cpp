#include "TestRunner.h"
#include "common/MessageRegistry.h"
#include "testdoc/KVStreamer.h"

#include <QBuffer>

namespace {

template <typename Write>
QByteArray written(Write write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TKVStreamer s(&buffer);
    write(s);
    return bytes;
}

}  // namespace

class StreamerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void varUInt_data()
    {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("0") << 0u << QByteArray("\x00", 1);
        QTest::newRow("127") << 127u << QByteArray("\x7F");
        QTest::newRow("128") << 128u << QByteArray("\x80\x01");
        QTest::newRow("300") << 300u << QByteArray("\xAC\x02");
        QTest::newRow("16384") << 16384u << QByteArray("\x80\x80\x01");
        QTest::newRow("max") << 0xFFFFFFFFu << QByteArray("\xFF\xFF\xFF\xFF\x0F");
    }
    void varUInt()
    {
        QFETCH(quint32, value);
        QFETCH(QByteArray, bytes);
        QCOMPARE(written([&](TKVStreamer &s) { s.WriteVarUInt(value); }), bytes);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QCOMPARE(TKVStreamer(&buffer).ReadVarUInt(), value);
        QVERIFY(buffer.atEnd());
    }

    void emptyValuesTakeOneByte()
    {
        const QByteArray zero("\x00", 1);
        QCOMPARE(written([](TKVStreamer &s) { s.WriteString({}); }), zero);
        QCOMPARE(written([](TKVStreamer &s) { s.WriteStream({}); }), zero);
        QCOMPARE(written([](TKVStreamer &s) { s.WriteBooleanArray({}); }), zero);
    }

    void lengthPrefix()
    {
        QCOMPARE(written([](TKVStreamer &s) { s.WriteString(QByteArray(127, 'a')); }).left(2), QByteArray("\x7F" "a"));
        QCOMPARE(written([](TKVStreamer &s) { s.WriteString(QByteArray(128, 'a')); }).left(3), QByteArray("\x80\x01" "a"));
    }

    void numbersRoundTrip()
    {
        QByteArray bytes = written([](TKVStreamer &s) {
            s.WriteSmallInt(qint16(quint16(40000)));
            s.WriteInteger(-3);
            s.WriteDouble(1.0 / 48);
            s.WriteBooleanArray({true, false, true});
            s.WriteByte(200);
        });
        QCOMPARE(bytes.mid(2, 4), QByteArray("\xFD\xFF\xFF\xFF"));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TKVStreamer s(&buffer);
        QCOMPARE(quint16(s.ReadSmallInt()), quint16(40000));
        QCOMPARE(s.ReadInteger(), -3);
        const double limit = s.ReadDouble();
        QCOMPARE(limit, 1.0 / 48);
        QCOMPARE(written([&](TKVStreamer &w) { w.WriteDouble(limit); }), bytes.mid(6, 8));
        QCOMPARE(s.ReadBooleanArray(), (QVector<bool>{true, false, true}));
        QCOMPARE(s.ReadByte(), quint8(200));
    }

    void shortDataIsAnError_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("field");  // 0 string, 1 integer, 2 double, 3 boolean array, 4 varuint
        QTest::addColumn<QString>("message");  // the name of the error's message
        QTest::newRow("string longer than data") << QByteArray("\x05" "abc") << 0 << "sStreamLengthBeyondEnd";
        QTest::newRow("huge string length") << QByteArray("\xFF\xFF\xFF\xFF\x0F" "abc") << 0 << "sStreamLengthBeyondEnd";
        QTest::newRow("integer cut") << QByteArray("\x01\x02") << 1 << "sStreamEndsEarly";
        QTest::newRow("double cut") << QByteArray("\x01\x02\x03") << 2 << "sStreamEndsEarly";
        QTest::newRow("array count too large") << QByteArray("\x80\x80\x80\x01\x01") << 3 << "sStreamLengthBeyondEnd";
        QTest::newRow("number of six bytes") << QByteArray("\xFF\xFF\xFF\xFF\xFF\x01") << 4 << "sStreamNumberTooLong";
        QTest::newRow("varuint cut") << QByteArray("\x80") << 4 << "sStreamEndsEarly";
    }
    // The error says what is wrong in a named message, so a language file translates it.
    void shortDataIsAnError()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, field);
        QFETCH(QString, message);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TKVStreamer s(&buffer);
        typesStrRes().translate([](const QString &name, const QString &text) { return QLatin1Char('<') + name + QLatin1Char('>') + text; });
        const auto read = [&] {
            switch (field) {
            case 0: s.ReadString(); break;
            case 1: s.ReadInteger(); break;
            case 2: s.ReadDouble(); break;
            case 3: s.ReadBooleanArray(); break;
            case 4: s.ReadVarUInt(); break;
            }
        };
        QString thrown;
        try {
            read();
        } catch (const StreamError &e) {
            thrown = e.message();
        }
        typesStrRes().restoreBuiltIn();
        QVERIFY2(thrown.startsWith(QLatin1Char('<') + message + QLatin1Char('>')), qPrintable(thrown));
    }

    void memoryReaderReadsWhatWasWritten()
    {
        const QByteArray bytes = written([](TKVStreamer &s) {
            s.WriteByte(0xFE);
            s.WriteSmallInt(-2);
            s.WriteInteger(-100000);
            s.WriteVarUInt(300);
            s.WriteString("abc");
            s.WriteString({});
            s.WriteVarUInt(0xFFFFFFFFu);
        });
        TKVReader r(bytes);
        QCOMPARE(r.ReadByte(), quint8(0xFE));
        QCOMPARE(r.ReadSmallInt(), qint16(-2));
        QCOMPARE(r.ReadInteger(), -100000);
        QCOMPARE(r.ReadVarUInt(), 300u);
        QVERIFY(!r.atEnd());
        QCOMPARE(r.ReadString(), QByteArray("abc"));
        QCOMPARE(r.ReadStringView(), QByteArrayView());
        QCOMPARE(r.ReadVarUInt(), 0xFFFFFFFFu);
        QVERIFY(r.atEnd());
    }

    void memoryReaderViewsTextsInPlace()
    {
        const QByteArray bytes("" "abc", 4);
        const QByteArrayView text = TKVReader(bytes).ReadStringView();
        QCOMPARE(text, QByteArrayView("abc"));
        QCOMPARE(text.data(), bytes.constData() + 1);
    }

    // The reader over memory refuses what the streamer refuses, in the same words.
    void memoryReaderRefusesLikeTheStreamer_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("field");  // 0 string, 1 integer, 2 small integer, 3 byte, 4 varuint
        QTest::newRow("string longer than data") << QByteArray("" "abc") << 0;
        QTest::newRow("huge string length") << QByteArray("ÿÿÿÿ" "abc") << 0;
        QTest::newRow("integer cut") << QByteArray("") << 1;
        QTest::newRow("small integer cut") << QByteArray("") << 2;
        QTest::newRow("no byte left") << QByteArray() << 3;
        QTest::newRow("number of six bytes") << QByteArray("ÿÿÿÿÿ") << 4;
        QTest::newRow("varuint cut") << QByteArray("") << 4;
    }
    void memoryReaderRefusesLikeTheStreamer()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, field);
        const auto failure = [&](auto &reader) -> QString {
            try {
                switch (field) {
                case 0: reader.ReadString(); break;
                case 1: reader.ReadInteger(); break;
                case 2: reader.ReadSmallInt(); break;
                case 3: reader.ReadByte(); break;
                case 4: reader.ReadVarUInt(); break;
                }
            } catch (const StreamError &e) {
                return e.message();
            }
            return {};
        };
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TKVStreamer streamer(&buffer);
        TKVReader reader(bytes);
        const QString expected = failure(streamer);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(failure(reader), expected);
    }

    void readStreamOfZeroTakesNothing()
    {
        QByteArray bytes("\x00" "x", 2);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TKVStreamer s(&buffer);
        QCOMPARE(s.ReadStream(), QByteArray());
        QCOMPARE(buffer.pos(), 1);
    }

    void failedWriteIsAnError()
    {
        QBuffer closed;
        TKVStreamer s(&closed);
        QVERIFY_THROWS_EXCEPTION(StreamError, s.WriteString("abc"));
    }
};

KELVRA_REGISTER_TEST(StreamerTest)
#include "tst_streamer.moc"
