// What must not harm the device: documents nested past any sane depth, calls
// failing in several threads at once, OpenSSL failing, symbolic links planted
// in its folder, counters at their limits, and the process killed while it
// saves.

#include "emulator_harness.h"
#include "tests/file_contents.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <functional>
#include <pthread.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Runs `work` on a thread of its own with a stack of `bytes`.
void RunOnStack(std::size_t bytes, std::function<void()> work) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    const int made = pthread_create(
        &thread, &attributes,
        [](void* w) -> void* {
            (*static_cast<std::function<void()>*>(w))();
            return nullptr;
        },
        &work);
    pthread_attr_destroy(&attributes);
    QCOMPARE(made, 0);
    pthread_join(thread, nullptr);
}

} // namespace

class TestEmulatorFailures : public QObject {
    Q_OBJECT

private slots:
    void deepNestingOnASmallStack_data();
    void deepNestingOnASmallStack();
    void failingCallsFromSeveralThreads();
    void openSslFailureKeepsTheState();
    void symbolicLinksAreRefused_data();
    void symbolicLinksAreRefused();
    void counterAtItsLimit();
    void lockFile();
    void killedWhileSaving();
};

void TestEmulatorFailures::deepNestingOnASmallStack_data() {
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QByteArray>("code");
    QTest::newRow("sale") << QByteArray("EnviarDadosVenda") << QByteArray("06010");
    QTest::newRow("cancellation") << QByteArray("CancelarUltimaVenda") << QByteArray("07007");
    QTest::newRow("network") << QByteArray("ConfigurarInterfaceDeRede") << QByteArray("12002");
}

void TestEmulatorFailures::deepNestingOnASmallStack() {
    QFETCH(QByteArray, function);
    QFETCH(QByteArray, code);
    DeviceFolder folder;
    UseDeveloperKit();
    SatLibrary sat;
    const SatAnswer sold =
        Take(sat.EnviarDadosVenda(folder.NextSession(), kKitCode, SaleDocument()));
    QCOMPARE(sold.Code(), QByteArray("06000"));
    // 100,000 levels inside infAdic: 700 KB, under the size limit.
    constexpr int kLevels = 100000;
    QByteArray nested;
    nested.reserve(kLevels * 7);
    nested += QByteArray("<a>").repeated(kLevels);
    nested += QByteArray("</a>").repeated(kLevels);
    const QByteArray key = sold.Field(9);
    const int session = folder.NextSession();
    QByteArray document;
    std::function<const char*()> call;
    if (function == "EnviarDadosVenda") {
        document = SaleDocument().replace("</pgto>", "</pgto><infAdic>" + nested + "</infAdic>");
        call = [&] { return sat.EnviarDadosVenda(session, kKitCode, document); };
    } else if (function == "CancelarUltimaVenda") {
        document = CancellationDocument(key.mid(3))
                       .replace("<total/>", "<total/><infAdic>" + nested + "</infAdic>");
        call = [&] { return sat.CancelarUltimaVenda(session, kKitCode, key, document); };
    } else {
        document = NetworkDocument().replace("</config>", nested + "</config>");
        call = [&] { return sat.ConfigurarInterfaceDeRede(session, kKitCode, document); };
    }
    // A quarter of a megabyte: the stack a recursion per level would need
    // is many times that.
    SatAnswer answer;
    RunOnStack(256 * 1024, [&] { answer = Take(call()); });
    QCOMPARE(answer.Code(), code);
    if (code != "12002") {
        QCOMPARE(answer.Field(3), QByteArray("1999"));
    }
}

void TestEmulatorFailures::failingCallsFromSeveralThreads() {
    DeviceFolder folder;
    UseDeveloperKit();
    SatLibrary sat;
    // A session whose remembered answer is lost: asking for it fails deep
    // inside the command, and the device is dropped and read again.
    QCOMPARE(Take(sat.ConsultarStatusOperacional(500, kKitCode)).Code(), QByteArray("10000"));
    QDir answers(folder.StatePath() + QStringLiteral(".answers"));
    for (const QString& name : answers.entryList(QDir::Files)) {
        QVERIFY(answers.remove(name));
    }
    constexpr int kThreads = 4;
    constexpr int kCallsEach = 12;
    std::vector<QByteArray> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCallsEach; ++i) {
                const int session = 1000 + t * kCallsEach + i;
                const bool failing = (t + i) % 2 == 0;
                const SatAnswer answer =
                    Take(failing ? sat.ConsultarNumeroSessao(session, kKitCode, 500)
                                 : sat.ConsultarStatusOperacional(session, kKitCode));
                const QByteArray expected = failing ? "11099" : "10000";
                if (answer.Code() != expected) {
                    failures[t] = answer.raw.left(80);
                    return;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const QByteArray& failure : failures) {
        QVERIFY2(failure.isEmpty(), failure.constData());
    }
}

void TestEmulatorFailures::openSslFailureKeepsTheState() {
    DeviceFolder folder;
    UseDeveloperKit();
    {
        SatLibrary sat;
        QCOMPARE(Take(sat.EnviarDadosVenda(folder.NextSession(), kKitCode, SaleDocument())).Code(),
                 QByteArray("06000"));
    }
    // A key OpenSSL cannot read, in a file that is otherwise sound.
    const QByteArray good = ReadFile(folder.StatePath());
    const qsizetype begin = good.indexOf("-----BEGIN PRIVATE KEY-----\\n");
    QVERIFY(begin > 0);
    QByteArray broken = good;
    broken.replace(begin + 29, 40, QByteArray(40, 'A'));
    QVERIFY(WriteFile(folder.StatePath(), broken));
    {
        SatLibrary sat;
        const SatAnswer failed =
            Take(sat.EnviarDadosVenda(folder.NextSession(), kKitCode, SaleDocument()));
        QCOMPARE(failed.Code(), QByteArray("06099"));
        QCOMPARE(Take(sat.ConsultarSAT(folder.NextSession())).Code(), QByteArray("08099"));
    }
    QCOMPARE(ReadFile(folder.StatePath()), broken); // kept as it was
    QVERIFY(!QFile::exists(folder.StatePath() + QStringLiteral(".damaged")));
    const QByteArray log = ReadFile(folder.LogPath());
    QVERIFY2(log.contains("|SAT|ERRO|falha do OpenSSL em leitura da chave do equipamento: "),
             log.right(300).constData());
    // The key back: the device goes on where it was, with its second sale.
    QVERIFY(WriteFile(folder.StatePath(), good));
    SatLibrary sat;
    const SatAnswer sold =
        Take(sat.EnviarDadosVenda(folder.NextSession(), kKitCode, SaleDocument()));
    QCOMPARE(sold.Code(), QByteArray("06000"));
    QCOMPARE(sold.Field(9).mid(34, 6), QByteArray("000002"));
}

void TestEmulatorFailures::symbolicLinksAreRefused_data() {
    QTest::addColumn<QString>("link");    // planted in the device's folder
    QTest::addColumn<QByteArray>("code"); // of the sale then
    QTest::newRow("state file") << QStringLiteral("state.txt") << QByteArray("06099");
    QTest::newRow("log") << QStringLiteral("state.txt.log") << QByteArray("06099");
    QTest::newRow("answers' folder") << QStringLiteral("state.txt.answers") << QByteArray("06099");
    QTest::newRow("old temporary name") << QStringLiteral("state.txt.new") << QByteArray("06000");
}

void TestEmulatorFailures::symbolicLinksAreRefused() {
    QFETCH(QString, link);
    QFETCH(QByteArray, code);
    DeviceFolder folder;
    UseDeveloperKit();
    const QString planted = folder.Path(link);
    if (link.endsWith(QStringLiteral(".answers"))) {
        // A folder elsewhere: no answer may land in it.
        const QString victim = folder.Path(QStringLiteral("victim"));
        QVERIFY(QDir().mkdir(victim));
        QVERIFY(QFile::link(victim, planted));
        SatLibrary sat;
        QCOMPARE(Take(sat.EnviarDadosVenda(folder.NextSession(), kKitCode, SaleDocument())).Code(),
                 code);
        QVERIFY(QDir(victim).isEmpty());
        return;
    }
    const QString victim = folder.Path(QStringLiteral("victim.txt"));
    QVERIFY(WriteFile(victim, "untouched\n"));
    if (QFile::exists(planted)) {
        // The state file itself: its content moves to the link's target.
        QVERIFY(WriteFile(victim, ReadFile(planted)));
        QVERIFY(QFile::remove(planted));
    }
    QVERIFY(QFile::link(victim, planted));
    const QByteArray before = ReadFile(victim);
    SatLibrary sat;
    const SatAnswer answer =
        Take(sat.EnviarDadosVenda(folder.NextSession(), kKitCode, SaleDocument()));
    QCOMPARE(answer.Code(), code);
    QCOMPARE(ReadFile(victim), before); // nothing written through the link
    QVERIFY(QFileInfo(planted).isSymLink());
}

void TestEmulatorFailures::counterAtItsLimit() {
    DeviceFolder folder;
    UseDeveloperKit();
    QByteArray state = ReadFile(folder.StatePath());
    QVERIFY(state.contains("\nwrong_code_attempts=0\n"));
    state.replace("\nwrong_code_attempts=0\n", "\nwrong_code_attempts=1000000\n");
    QVERIFY(WriteFile(folder.StatePath(), state));
    SatLibrary sat;
    QCOMPARE(Take(sat.EnviarDadosVenda(folder.NextSession(), "errado", SaleDocument())).Code(),
             QByteArray("06001"));
    // Still a file its reader takes: the device keeps its number and its lock.
    QVERIFY(ReadFile(folder.StatePath()).contains("\nwrong_code_attempts=1000000\n"));
    QVERIFY(ReadFile(folder.StatePath()).contains("\ncode_locked=1\n"));
    QVERIFY(!QFile::exists(folder.StatePath() + QStringLiteral(".damaged")));
    QCOMPARE(Take(sat.EnviarDadosVenda(folder.NextSession(), kKitCode, SaleDocument())).Code(),
             QByteArray("06009"));
}

void TestEmulatorFailures::lockFile() {
    DeviceFolder folder;
    UseDeveloperKit();
    const QString lock = folder.StatePath() + QStringLiteral(".lock");
    {
        SatLibrary sat;
        QCOMPARE(Take(sat.ConsultarSAT(folder.NextSession())).Code(), QByteArray("08000"));
    }
    // Made group-writable whatever the umask, for users sharing the device.
    QVERIFY(QFileInfo(lock).permissions().testFlag(QFileDevice::WriteGroup));
    QVERIFY(QFileInfo(lock).permissions().testFlag(QFileDevice::ReadGroup));
    QVERIFY(!QFileInfo(lock).permissions().testFlag(QFileDevice::ReadOther));
    // A lock that cannot be taken (here a folder in its place): the device
    // is busy, not unlocked.
    QVERIFY(QFile::remove(lock));
    QVERIFY(QDir().mkdir(lock));
    const QByteArray state = ReadFile(folder.StatePath());
    SatLibrary sat;
    const SatAnswer busy =
        Take(sat.EnviarDadosVenda(folder.NextSession(), kKitCode, SaleDocument()));
    QCOMPARE(busy.Code(), QByteArray("06098"));
    QCOMPARE(busy.Text(4), QStringLiteral("SAT em processamento. Tente novamente."));
    QCOMPARE(ReadFile(folder.StatePath()), state);
}

void TestEmulatorFailures::killedWhileSaving() {
    // DVT_EMULATOR_KILL_RUNS sets how many kills (by default a count that
    // keeps the test short).
    const int runs = qEnvironmentVariableIsSet("DVT_EMULATOR_KILL_RUNS")
                         ? qEnvironmentVariableIntValue("DVT_EMULATOR_KILL_RUNS")
                         : 100;
    DeviceFolder folder;
    UseDeveloperKit();
    SatLibrary sat;
    QElapsedTimer firstSale;
    firstSale.start();
    QCOMPARE(Take(sat.EnviarDadosVenda(1, kKitCode, SaleDocument())).Code(), QByteArray("06000"));
    // The kills spread over at least three sales' time as this machine takes
    // them now (a sanitizer or a loaded machine makes a sale slower), so
    // that the children do sell before most kills.
    const int spreadMs = static_cast<int>(std::max<qint64>(150, 3 * firstSale.elapsed()));
    int session = 10;
    for (int run = 0; run < runs; ++run) {
        session += 50;
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            for (int s = session; s < session + 50; ++s) {
                sat.EnviarDadosVenda(s, kKitCode, SaleDocument());
            }
            _exit(0);
        }
        QTest::qWait(QRandomGenerator::global()->bounded(5, spreadMs));
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
    }
    const SatAnswer next = Take(sat.EnviarDadosVenda(session + 100, kKitCode, SaleDocument()));
    QCOMPARE(next.Code(), QByteArray("06000"));
    const int last = next.Field(9).mid(34, 6).toInt();
    QVERIFY2(last > runs / 2, qPrintable(QString::number(last))); // the children did sell
    qInfo("%d kills, %d sales kept", runs, last);
    // Every kept sale listed once, in order, and no sale that was undone.
    const QList<int> logged = LoggedSaleNumbers(folder.LogPath());
    QCOMPARE(logged.size(), last);
    for (int i = 0; i < logged.size(); ++i) {
        QCOMPARE(logged[i], i + 1);
    }
    // The last sale is the one the state keeps, and its answer is there.
    QCOMPARE(Take(sat.ConsultarUltimaSessaoFiscal(session + 101, kKitCode)).Field(9),
             next.Field(9));
}

QTEST_GUILESS_MAIN(TestEmulatorFailures)
#include "test_emulator_failures.moc"
