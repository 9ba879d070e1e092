/*
 * Checks how X display names, percent escapes and D-Bus address lists are taken apart, and above
 * all what is refused or left as it stands when the text is malformed. For displays and escapes,
 * Qt Test runs the test once for each row of the function with the same name ending in _data. The
 * parsers are called directly on strings, so the program runs without an application object.
 */
#include <QtTest>

#include "peer_address.h"

using peer_address::ParseBusAddresses;
using peer_address::ParseXDisplay;
using peer_address::Unescape;

class PeerAddressTest : public QObject {
    Q_OBJECT

private slots:
    void xDisplays_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("port");  // 0 for this machine's socket
        QTest::newRow("local") << ":0" << true << "" << "0" << 0;
        QTest::newRow("local with a screen") << ":12.3" << true << "" << "12" << 0;
        QTest::newRow("unix") << "unix:4" << true << "unix" << "4" << 0;
        // The TCP port is 6000 plus the display number, here 6000 + 10 = 6010; the screen after
        // the dot is dropped.
        QTest::newRow("a host") << "localhost:10.0" << true << "localhost" << "10" << 6010;
        QTest::newRow("an address") << "127.0.0.1:1" << true << "127.0.0.1" << "1" << 6001;
        // The last colon parts host from number, so the address keeps its own colons.
        QTest::newRow("IPv6") << "::1:2" << true << "::1" << "2" << 6002;
        QTest::newRow("leading zeros") << "host:0007" << true << "host" << "0007" << 6007;
        // 6000 + 59535 = 65535, the highest port there is; one more must be refused.
        QTest::newRow("the last port") << "host:59535" << true << "host" << "59535" << 65535;
        QTest::newRow("past the last port") << "host:59536" << false << "" << "" << 0;
        // The number itself fits a 32-bit int, but 6000 more does not.
        QTest::newRow("past an int") << "localhost:2147483000" << false << "" << "" << 0;
        QTest::newRow("past a long") << "localhost:99999999999999999999" << false << "" << "" << 0;
        QTest::newRow("a huge local number") << ":99999999999" << true << "" << "99999999999" << 0;
        QTest::newRow("no number") << "host:" << false << "" << "" << 0;
        QTest::newRow("no colon") << "host" << false << "" << "" << 0;
        QTest::newRow("empty") << "" << false << "" << "" << 0;
        QTest::newRow("a sign") << ":-1" << false << "" << "" << 0;
        QTest::newRow("letters") << ":1x" << false << "" << "" << 0;
        QTest::newRow("DECnet") << "node::0" << false << "" << "" << 0;
        QTest::newRow("a path") << "/tmp/launch-x/org.xquartz:0" << false << "" << "" << 0;
    }
    void xDisplays() {
        QFETCH(QString, display);
        QFETCH(bool, readable);
        const auto parsed = ParseXDisplay(display.toStdString());
        QCOMPARE(parsed.has_value(), readable);
        // A refused row ends here: its empty host and number and its port 0 are only fillers.
        if (!parsed) return;
        QFETCH(QString, host);
        QFETCH(QString, number);
        QFETCH(int, port);
        QCOMPARE(QString::fromStdString(parsed->host), host);
        QCOMPARE(QString::fromStdString(parsed->number), number);
        // Port 0 doubles as the mark of a local display, so "unix:4" counts as local although it
        // has a host.
        QCOMPARE(parsed->local, port == 0);
        QCOMPARE(parsed->tcpPort, port);
    }

    void escapes_data() {
        QTest::addColumn<QByteArray>("escaped");
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("none") << QByteArray("/run/user/1000/bus") << QByteArray("/run/user/1000/bus");
        QTest::newRow("a blank") << QByteArray("/a%20b") << QByteArray("/a b");
        QTest::newRow("either case") << QByteArray("%2f%2F") << QByteArray("//");
        // The length is given because the literal would otherwise end at its NUL.
        QTest::newRow("a NUL") << QByteArray("a%00b") << QByteArray("a\0b", 3);
        QTest::newRow("at the very end") << QByteArray("a%41") << QByteArray("aA");
        QTest::newRow("cut short") << QByteArray("a%4") << QByteArray("a%4");
        QTest::newRow("a lone %") << QByteArray("%") << QByteArray("%");
        QTest::newRow("not hex") << QByteArray("%zz") << QByteArray("%zz");
    }
    void escapes() {
        QFETCH(QByteArray, escaped);
        QFETCH(QByteArray, plain);
        const std::string out = Unescape(escaped.toStdString());
        // Built from pointer and size, so that a decoded NUL does not cut the result short.
        QCOMPARE(QByteArray(out.data(), qsizetype(out.size())), plain);
    }

    void busAddresses() {
        // Six entries parted by semicolons, of which four remain. The last one mixes in pairs with
        // an empty key, a pair without a value and a repeated path.
        const auto addresses = ParseBusAddresses(
            "unix:path=/run/user/1000/bus,guid=abc;;junk;tcp:host=127.0.0.1,port=55,family=ipv4;unix:abstract=%2Fx;"
            "unix:=,path=/p,=v,novalue,path=/second");
        QCOMPARE(addresses.size(), std::size_t{4});  // "junk" and the empty entry have no transport
        QCOMPARE(addresses[0].transport, "unix");
        QCOMPARE(addresses[0].Get("path"), "/run/user/1000/bus");
        QCOMPARE(addresses[0].Get("guid"), "abc");
        QCOMPARE(addresses[1].transport, "tcp");
        QCOMPARE(addresses[1].Get("host"), "127.0.0.1");
        QCOMPARE(addresses[1].Get("port"), "55");
        QCOMPARE(addresses[2].Get("abstract"), "/x");
        // A key that is absent reads as an empty string, not as an error.
        QCOMPARE(addresses[2].Get("path"), "");
        // The first of a key repeated; a pair with no "=" is skipped.
        QCOMPARE(addresses[3].Get("path"), "/p");
        QCOMPARE(addresses[3].Get("novalue"), "");
        // How many addresses these fragments give is left open; none of them may yield a path.
        for (const char* text : {"", ";", ":", "unix:", "unix:path", "%", ";;;:"}) {
            const auto parsed = ParseBusAddresses(text);
            for (const auto& address : parsed) QVERIFY(address.Get("path").empty());
        }
    }
};

QTEST_APPLESS_MAIN(PeerAddressTest)
#include "tst_peer_address.moc"
