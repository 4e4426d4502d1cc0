// The translations against the sources. scripts/update-translations collects the
// texts the program passes to the translator into a scratch file; every one of them must
// have a finished, non-empty translation in ui/translations/language_ru.ts that keeps
// its place-holders, its outer blanks and its line breaks. Texts already written in
// Russian stay as they are. The checker itself is first tried on small fixtures, so
// that a check that never fails is noticed.
//
// The English translation (language_en.ts) puts into English every text the sources
// hold in Russian (or in Russian written with Latin letters) or in broken English; the
// other texts show as they are written. "Setting" and "Settings" name one button and
// read the same in both languages.

#include "records/cAlgorithm.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

struct cTsMessage
{
    QString context;
    QString source;
    QString comment;
    QString type;                   // "unfinished", "obsolete", "vanished" or empty
    QStringList translations;       // one, or one per plural form
    bool numerus = false;

    QString Key() const { return context + QChar(0x1F) + source + QChar(0x1F) + comment; }
    QString Name() const
    {
        return context + QStringLiteral(": \"") + source + QLatin1Char('"')
               + (comment.isEmpty() ? QString() : QStringLiteral(" (") + comment + QLatin1Char(')'));
    }
    bool Dropped() const { return type == QLatin1String("obsolete") || type == QLatin1String("vanished"); }
};

// The messages of a .ts text, or an error text in aError.
QVector<cTsMessage> ParseTs(const QByteArray& aText, QString* aError)
{
    QVector<cTsMessage> messages;
    QXmlStreamReader xml(aText);
    QString context;
    cTsMessage message;
    bool inMessage = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringRef name = xml.name();
            if (name == QLatin1String("name") && !inMessage) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                message = cTsMessage();
                message.context = context;
                message.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
                inMessage = true;
            } else if (inMessage && name == QLatin1String("source")) {
                message.source = xml.readElementText();
            } else if (inMessage && name == QLatin1String("comment")) {
                message.comment = xml.readElementText();
            } else if (inMessage && name == QLatin1String("translation")) {
                message.type = xml.attributes().value(QLatin1String("type")).toString();
                if (!message.numerus)
                    message.translations.append(xml.readElementText());
            } else if (inMessage && name == QLatin1String("numerusform")) {
                message.translations.append(xml.readElementText());
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            messages.append(message);
            inMessage = false;
        }
    }
    if (xml.hasError() && aError)
        *aError = xml.errorString() + QStringLiteral(" at line ") + QString::number(xml.lineNumber());
    return messages;
}

// The distinct place-holders of a text: %1 .. %99, %L1 .. and %n.
QStringList Placeholders(const QString& aText)
{
    static const QRegularExpression placeholder(QStringLiteral("%L?(?:[1-9][0-9]?|n)"));
    QSet<QString> found;
    auto it = placeholder.globalMatch(aText);
    while (it.hasNext())
        found.insert(it.next().captured());
    QStringList sorted = found.values();
    sorted.sort();
    return sorted;
}

QString Leading(const QString& aText)
{
    int i = 0;
    while (i < aText.size() && aText.at(i).isSpace())
        ++i;
    return aText.left(i);
}

QString Trailing(const QString& aText)
{
    int i = aText.size();
    while (i > Leading(aText).size() && aText.at(i - 1).isSpace())
        --i;
    return aText.mid(i);
}

bool IsRussian(const QString& aText)
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return cyrillic.match(aText).hasMatch();
}

QString Shown(const QString& aText)
{
    QString shown = aText;
    shown.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

enum class eTarget { Russian, English };

// What is wrong with one translation of a source text; empty when nothing is.
QStringList TranslationProblems(const QString& aSource, const QString& aTranslation, eTarget aTarget = eTarget::Russian)
{
    QStringList problems;
    if (aTranslation.isEmpty())
        return {QStringLiteral("empty translation")};
    if (aTarget == eTarget::Russian && IsRussian(aSource) && aTranslation != aSource)
        problems << QStringLiteral("a Russian text must stay as it is, not ") + Shown(aTranslation);
    if (aTarget == eTarget::English && IsRussian(aTranslation))
        problems << QStringLiteral("Russian in the English translation: ") + Shown(aTranslation);
    if (Placeholders(aSource) != Placeholders(aTranslation))
        problems << QStringLiteral("place-holders ") + Placeholders(aTranslation).join(QLatin1Char(' '))
                        + QStringLiteral(" instead of ") + Placeholders(aSource).join(QLatin1Char(' '));
    if (Leading(aSource) != Leading(aTranslation) || Trailing(aSource) != Trailing(aTranslation))
        problems << QStringLiteral("outer blanks differ: ") + Shown(aTranslation);
    if (aSource.count(QLatin1Char('\n')) != aTranslation.count(QLatin1Char('\n')))
        problems << QStringLiteral("line breaks differ: ") + Shown(aTranslation);
    return problems;
}

// One line per fault: a text of aCurrent (the sources) without a usable translation in
// aShipped (the translation file).
QStringList CheckTranslations(const QVector<cTsMessage>& aCurrent, const QVector<cTsMessage>& aShipped)
{
    QHash<QString, cTsMessage> shipped;
    for (const cTsMessage& message : aShipped) {
        if (!message.Dropped())
            shipped.insert(message.Key(), message);
    }
    QStringList faults;
    for (const cTsMessage& wanted : aCurrent) {
        const auto found = shipped.constFind(wanted.Key());
        if (found == shipped.constEnd()) {
            faults << wanted.Name() + QStringLiteral(": not in the translation file");
            continue;
        }
        if (!found->type.isEmpty()) {
            faults << wanted.Name() + QStringLiteral(": translation not finished");
            continue;
        }
        if (found->translations.isEmpty())
            faults << wanted.Name() + QStringLiteral(": empty translation");
        for (const QString& translation : found->translations) {
            for (const QString& problem : TranslationProblems(wanted.source, translation))
                faults << wanted.Name() + QStringLiteral(": ") + problem;
        }
    }
    return faults;
}

QByteArray Ts(const QByteArray& aMessages)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" language=\"ru_RU\">\n"
           "<context>\n    <name>cPage</name>\n"
           + aMessages + "</context>\n</TS>\n";
}

QByteArray Message(const QByteArray& aSource, const QByteArray& aTranslation, const QByteArray& aType = QByteArray())
{
    return "    <message>\n        <source>" + aSource + "</source>\n        <translation"
           + (aType.isEmpty() ? QByteArray() : " type=\"" + aType + "\"") + ">" + aTranslation
           + "</translation>\n    </message>\n";
}

QString ShippedPath()
{
    return QStringLiteral(KEYDESK_SOURCE_DIR "/ui/translations/language_ru.ts");
}

QString EnglishPath()
{
    return QStringLiteral(KEYDESK_SOURCE_DIR "/ui/translations/language_en.ts");
}

// Broken English and Russian in Latin letters that a source text may hold; the English
// translation of such a text holds none of it.
const char* const NOT_ENGLISH[] = {
    "Tolal", "Deffect", "deffect", "gradus", "incrise", "Syncronization", "is exist", "don't exist",
    "can't be save", "can't create", "Nol offset", "Nessenary", "nessesary", "programm", "Metall",
    "Vuyavlena", "Data maybe", "have errors", "calibrate settings", "for make report",
};

// One line per fault of the English translation: a text in Russian or in broken English
// without a finished English one, a translation with a fault, a text of the sources
// missing from the file.
QStringList CheckEnglish(const QVector<cTsMessage>& aCurrent, const QVector<cTsMessage>& aEnglish)
{
    QHash<QString, cTsMessage> english;
    for (const cTsMessage& message : aEnglish) {
        if (!message.Dropped())
            english.insert(message.Key(), message);
    }
    QStringList faults;
    for (const cTsMessage& wanted : aCurrent) {
        const auto found = english.constFind(wanted.Key());
        if (found == english.constEnd()) {
            faults << wanted.Name() + QStringLiteral(": not in the English translation file");
            continue;
        }
        QStringList broken;
        for (const char* word : NOT_ENGLISH) {
            if (wanted.source.contains(QLatin1String(word)))
                broken << QLatin1String(word);
        }
        const bool finished = found->type.isEmpty() && !found->translations.isEmpty();
        if (!finished) {
            if (IsRussian(wanted.source) || !broken.isEmpty())
                faults << wanted.Name() + QStringLiteral(": needs an English translation");
            continue;
        }
        for (const QString& translation : found->translations) {
            for (const QString& problem : TranslationProblems(wanted.source, translation, eTarget::English))
                faults << wanted.Name() + QStringLiteral(": ") + problem;
            for (const QString& word : qAsConst(broken)) {
                if (translation.contains(word))
                    faults << wanted.Name() + QStringLiteral(": still \"") + word + QStringLiteral("\" in English");
            }
        }
    }
    return faults;
}

QByteArray ReadAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_translations : public QObject
{
    Q_OBJECT

    QTemporaryDir iDir;
    QVector<cTsMessage> iCurrent;
    QVector<cTsMessage> iShipped;
    QVector<cTsMessage> iEnglish;

private slots:
    void initTestCase()
    {
        QVERIFY(iDir.isValid());
        const QString current = iDir.filePath(QStringLiteral("current.ts"));
        QProcess lupdate;
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        lupdate.start(QStringLiteral("sh"),
                      {QStringLiteral(KEYDESK_SOURCE_DIR "/scripts/update-translations"), current});
        QVERIFY2(lupdate.waitForFinished(120000), "scripts/update-translations did not finish");
        const QByteArray output = lupdate.readAll();
        QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, output.constData());

        QString error;
        iCurrent = ParseTs(ReadAll(current), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        iShipped = ParseTs(ReadAll(ShippedPath()), &error);
        QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("language_ru.ts: ") + error));
        iEnglish = ParseTs(ReadAll(EnglishPath()), &error);
        QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("language_en.ts: ") + error));
        // The sources hold a few hundred texts; an empty scan means the script looked
        // in the wrong place.
        QVERIFY2(iCurrent.size() > 100, qPrintable(QString::number(iCurrent.size()) + " texts found in the sources"));
    }

    // The checker on fixtures: each case holds one fault, which must be reported.
    void checkerReportsEachFault_data()
    {
        QTest::addColumn<QByteArray>("shipped");
        QTest::addColumn<QString>("fault");        // part of the one expected fault line

        const QByteArray good = Message("Records", "Записи");
        QTest::newRow("missing") << Ts(good) << "\"Files: %1\": not in the translation file";
        QTest::newRow("unfinished") << Ts(good + Message("Files: %1", "Файлы: %1", "unfinished"))
                                    << "translation not finished";
        QTest::newRow("obsolete") << Ts(good + Message("Files: %1", "Файлы: %1", "vanished"))
                                  << "not in the translation file";
        QTest::newRow("empty") << Ts(good + Message("Files: %1", "")) << "empty translation";
        QTest::newRow("place-holder lost") << Ts(good + Message("Files: %1", "Файлы")) << "place-holders";
        QTest::newRow("place-holder changed") << Ts(good + Message("Files: %1", "Файлы: %2")) << "place-holders";
        QTest::newRow("trailing blank added")
            << Ts(Message("Records", "Записи ") + Message("Files: %1", "Файлы: %1")) << "outer blanks differ";
        QTest::newRow("line break lost")
            << Ts(good + Message("Files: %1", "Файлы:\n%1")) << "line breaks differ";
        QTest::newRow("Russian text changed")
            << Ts(good + Message("Files: %1", "Файлы: %1") + Message("Внимание!", "Осторожно!"))
            << "a Russian text must stay as it is";
    }
    void checkerReportsEachFault()
    {
        QFETCH(QByteArray, shipped);
        QFETCH(QString, fault);
        QString error;
        const QVector<cTsMessage> current = ParseTs(
            Ts(Message("Records", "") + Message("Files: %1", "") + Message("Внимание!", "")), &error);
        QVERIFY(error.isEmpty());
        QVector<cTsMessage> translations = ParseTs(shipped, &error);
        QVERIFY(error.isEmpty());
        // A Russian source text missing from a fixture is its own fault; only the
        // fixture that carries it is about it.
        QStringList faults = CheckTranslations(current, translations);
        faults.removeAll(QStringLiteral("cPage: \"Внимание!\": not in the translation file"));
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.first().contains(fault), qPrintable(faults.first()));
    }

    void checkerAcceptsFaithfulTranslations()
    {
        QString error;
        const QByteArray source = Message("Files: %1 of %2", "") + Message(" pcs)", "") + Message("A\nB", "")
                                  + Message("Внимание!", "");
        const QByteArray translated = Message("Files: %1 of %2", "%2: файлов %1") + Message(" pcs)", " шт.)")
                                      + Message("A\nB", "А\nБ") + Message("Внимание!", "Внимание!");
        const QStringList faults = CheckTranslations(ParseTs(Ts(source), &error), ParseTs(Ts(translated), &error));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The check itself: every text of the program has its Russian translation.
    void everyTextHasAFinishedRussianTranslation()
    {
        const QStringList faults = CheckTranslations(iCurrent, iShipped);
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QString::number(faults.size())
                            + QStringLiteral(" text(s) need a translation in ui/translations/language_ru.ts "
                                             "(run scripts/update-translations, then translate):\n")
                            + faults.join(QLatin1Char('\n'))));
    }

    // The English checker on fixtures: each case holds one fault.
    void englishCheckerReportsEachFault_data()
    {
        QTest::addColumn<QByteArray>("english");
        QTest::addColumn<QString>("fault");
        QTest::newRow("Russian left unfinished")
            << Ts(Message("Records", "", "unfinished") + Message("Внимание!", "", "unfinished") + Message("Tolal: %1", "Total: %1"))
            << "\"Внимание!\": needs an English translation";
        QTest::newRow("misspelling left unfinished")
            << Ts(Message("Records", "", "unfinished") + Message("Внимание!", "Attention!") + Message("Tolal: %1", "", "unfinished"))
            << "\"Tolal: %1\": needs an English translation";
        QTest::newRow("misspelling kept")
            << Ts(Message("Records", "", "unfinished") + Message("Внимание!", "Attention!") + Message("Tolal: %1", "Tolal bolts: %1"))
            << "still \"Tolal\"";
        QTest::newRow("Russian translation")
            << Ts(Message("Records", "Записи") + Message("Внимание!", "Attention!") + Message("Tolal: %1", "Total: %1"))
            << "Russian in the English translation";
        QTest::newRow("place-holder lost")
            << Ts(Message("Records", "", "unfinished") + Message("Внимание!", "Attention!") + Message("Tolal: %1", "Total"))
            << "place-holders";
        QTest::newRow("missing") << Ts(Message("Внимание!", "Attention!") + Message("Tolal: %1", "Total: %1"))
                                 << "\"Records\": not in the English translation file";
    }
    void englishCheckerReportsEachFault()
    {
        QFETCH(QByteArray, english);
        QFETCH(QString, fault);
        QString error;
        const QVector<cTsMessage> current =
            ParseTs(Ts(Message("Records", "") + Message("Внимание!", "") + Message("Tolal: %1", "")), &error);
        QVERIFY(error.isEmpty());
        const QStringList faults = CheckEnglish(current, ParseTs(english, &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.first().contains(fault), qPrintable(faults.first()));
    }

    // The check itself: every text in Russian or in broken English has its English.
    void englishTranslationPutsTheTextsIntoEnglish()
    {
        const QStringList faults = CheckEnglish(iCurrent, iEnglish);
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QString::number(faults.size())
                            + QStringLiteral(" text(s) need work in ui/translations/language_en.ts "
                                             "(run scripts/update-translations, then translate):\n")
                            + faults.join(QLatin1Char('\n'))));
    }

    // The compiled files beside the executable, as the program loads them: the texts of
    // the issue in English, and the settings button reads the same before and after a
    // visit to the settings, in both languages.
    void compiledTranslationsReadAsTheyShould_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        QTest::newRow("en bolts") << "language_en" << "cRecordParameters" << "Tolal number of bolts" << "Total number of bolts";
        QTest::newRow("en current values") << "language_en" << "cCalibrationPage" << "Текущие значения:" << "Current values:";
        QTest::newRow("en OPC-UA") << "language_en" << "cParametersPage" << "OPC-UA сервер:" << "OPC-UA server:";
        QTest::newRow("en report saved") << "language_en" << "cCsvReport" << "Отчёт сохранён в файл: " << "Report saved to the file: ";
        QTest::newRow("en untouched") << "language_en" << "cResultsPage" << "Save Report" << "Save Report";
        QTest::newRow("en Setting") << "language_en" << "cWindowPages" << "Setting" << "Settings";
        QTest::newRow("en Settings") << "language_en" << "cWindowPages" << "Settings" << "Settings";
        QTest::newRow("ru Setting") << "language_ru" << "cWindowPages" << "Setting" << "Настройки";
        QTest::newRow("ru Settings") << "language_ru" << "cWindowPages" << "Settings" << "Настройки";
    }
    void compiledTranslationsReadAsTheyShould()
    {
        QFETCH(QString, file);
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, shown);
        QTranslator translator;
        QVERIFY2(translator.load(file, TestSupport::BinDir()), qPrintable(file + ".qm is missing beside the executable"));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        const QString translated = QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData());
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(translated, shown);
    }

    // An algorithm is found again by its shown name, so the translated names must differ.
    void algorithmNamesLeadBackToTheirCodes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("russian");
        QTest::newRow("ru") << "language_ru" << true;
        QTest::newRow("en") << "language_en" << false;
    }
    void algorithmNamesLeadBackToTheirCodes()
    {
        QFETCH(QString, file);
        QFETCH(bool, russian);
        QTranslator translator;
        QVERIFY2(translator.load(file, TestSupport::BinDir()), qPrintable(file + ".qm is missing beside the executable"));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        for (int code = 0; code < cAlgorithm::COUNT; ++code) {
            const QString name = cAlgorithm::Name(code);
            QCOMPARE(IsRussian(name), russian);
            QCOMPARE(cAlgorithm::Code(name), code);
        }
        QCoreApplication::removeTranslator(&translator);
    }
};

QTEST_GUILESS_MAIN(tst_translations)
#include "tst_translations.moc"
