// Where a page may take its pane: the portal's origin and the program's
// pages; elsewhere only the user's browser, and only when the user asked.
#include "portal/navigationpolicy.h"

#include <QtTest>

using namespace NavigationPolicy;

Q_DECLARE_METATYPE(NavigationPolicy::Cause)
Q_DECLARE_METATYPE(NavigationPolicy::Verdict)

class TestNavigationPolicy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decide_data()
    {
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QString>("url");
        QTest::addColumn<Cause>("cause");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("gesture");
        QTest::addColumn<bool>("sendsData");
        QTest::addColumn<Verdict>("verdict");
        const QString p = QStringLiteral("http://127.0.0.1:8740/");
        const auto row = [&](const char *name, const QString &portal, const char *url, Cause cause, bool main,
                             bool gesture, bool sendsData, Verdict verdict) {
            QTest::newRow(name) << portal << QString::fromLatin1(url) << cause << main << gesture << sendsData
                                << verdict;
        };
        using enum Cause;
        using enum Verdict;
        // The portal's origin, whatever the path, the way or the letter case.
        row("portal link", p, "http://127.0.0.1:8740/yy", Link, true, false, false, Load);
        row("portal redirect", p, "http://127.0.0.1:8740/home.html", Redirect, true, false, false, Load);
        row("portal host case, port written", QStringLiteral("http://Games.Example/"), "http://games.example:80/x",
            Link, true, false, false, Load);
        // Another port, scheme or host is another origin.
        row("other port", p, "http://127.0.0.1:8741/", Link, true, false, false, Refuse);
        row("https of the portal host", p, "https://127.0.0.1:8740/", Link, true, false, false, Refuse);
        row("portal as user name", p, "http://127.0.0.1:8740@evil.example/", Link, true, false, false, Refuse);
        // Elsewhere on the user's click: the browser, unless the form sends data.
        row("clicked link", p, "http://ads.example/", Link, true, true, false, OpenInBrowser);
        row("clicked get form", p, "https://ads.example/s?q=1", Form, true, true, false, OpenInBrowser);
        row("clicked post form", p, "https://ads.example/s", Form, true, true, true, Refuse);
        row("redirect carries no gesture", p, "http://ads.example/", Redirect, true, true, false, Refuse);
        row("clicked file", p, "file:///etc/passwd", Link, true, true, false, Refuse);
        // The program's own loads, and the pages it keeps at hand.
        row("program", p, "http://127.0.0.1:9/", Program, true, false, false, Load);
        row("program door", p, "kavo://app/app/n.htm", Program, true, false, false, Load);
        row("history door", p, "kavo://app/app/n.htm", History, true, false, false, Load);
        row("blank", p, "about:blank", Link, true, false, false, Load);
        row("portal blob", p, "blob:http://127.0.0.1:8740/0b7c", Link, true, false, false, Load);
        row("other blob", p, "blob:http://ads.example/0b7c", Link, true, true, false, Refuse);
        // Only the program opens its door, in frames too.
        row("door link", p, "kavo://app/app/n.htm", Link, true, true, false, Refuse);
        row("door frame", p, "kavo://app/app/n.htm", Other, false, false, false, Refuse);
        // Frames show what the portal's page puts there.
        row("advert frame", p, "http://ads.example/banner", Other, false, false, false, Load);
        // No portal, or a malformed one: no origin is the portal's.
        row("no portal", QString(), "http://127.0.0.1:8740/", Link, true, false, false, Refuse);
        row("malformed address", p, "http://[::1/", Link, true, true, false, Refuse);
    }

    void decide()
    {
        QFETCH(QString, portal);
        QFETCH(QString, url);
        QFETCH(Cause, cause);
        QFETCH(bool, mainFrame);
        QFETCH(bool, gesture);
        QFETCH(bool, sendsData);
        QTEST(Decide(QUrl(portal), {QUrl(url), cause, mainFrame, gesture, sendsData}), "verdict");
    }
};

QTEST_APPLESS_MAIN(TestNavigationPolicy)
#include "tst_navigationpolicy.moc"
