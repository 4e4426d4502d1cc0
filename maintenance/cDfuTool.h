#pragma once
// The DFU command-line tool in the folder dfu beside the executable, and how it is run.
//
// Windows: the command interpreter "cmd.exe" is started and the tool's command line is
// written to its input, as the vendor's tool DfuSeCommand.exe expects; the paths are
// quoted, and a path that quoting cannot make safe for the interpreter (one holding a
// double quote, a percent sign or a control character) is refused.
// Linux: "/bin/sh" runs the shipped wrapper dfu/DfuSeCommand with the same arguments as
// an argument list, so no path is ever parsed by a shell.
//
// The tool's output is judged by three phrases only (case-insensitive).

#include <QByteArray>
#include <QString>
#include <QStringList>

class cDfuTool
{
public:
    enum class ePlatform { Windows, Posix };
#ifdef Q_OS_WIN
    static constexpr ePlatform HOST_PLATFORM = ePlatform::Windows;
#else
    static constexpr ePlatform HOST_PLATFORM = ePlatform::Posix;
#endif

    static constexpr const char* FOLDER = "dfu";
    static constexpr const char* IMAGE_FILE = "tq.txt";
    static constexpr const char* WINDOWS_TOOL = "DfuSeCommand.exe";
    static constexpr const char* WINDOWS_INTERPRETER = "cmd.exe";
    static constexpr const char* POSIX_TOOL = "DfuSeCommand";
    static constexpr const char* POSIX_INTERPRETER = "/bin/sh";

    // The tool's arguments: connect to DFU device 0; then download the file and verify it.
    static constexpr const char* QUERY_ARGUMENTS = "-c --de 0";
    static constexpr const char* FLASH_ARGUMENTS = "-d --v --fn";

    static constexpr const char* PHRASE_NO_DEVICE = "0 Device(s) found";
    static constexpr const char* PHRASE_DEVICE = "STM Device in DFU Mode";
    static constexpr const char* PHRASE_VERIFIED = "Verify successful !";

    // Output chunks of the interpreter itself that precede the tool's output: cmd.exe
    // prints its banner and echoes the command; /bin/sh running a script prints nothing.
    static constexpr int WINDOWS_QUERY_SKIP = 2;
    static constexpr int WINDOWS_FLASH_SKIP = 1;
    static constexpr int POSIX_SKIP = 0;

    // How to run one command.
    struct Invocation
    {
        QString iProgram;          // empty: the command cannot be run safely
        QStringList iArguments;
        QByteArray iInput;         // written to the interpreter's input, then it is closed
        int iSkipChunks = 0;
        QString iCommandLine;      // for the log

        bool IsValid() const { return !iProgram.isEmpty(); }
    };

    static QString Folder();                                     // <app>/dfu
    static QString ToolPath(ePlatform aPlatform = HOST_PLATFORM); // <installation>/dfu/DfuSeCommand[.exe]
    static QString ImagePath();                                  // <app>/dfu/tq.txt

    static Invocation DeviceQuery(ePlatform aPlatform = HOST_PLATFORM);
    static Invocation Flash(ePlatform aPlatform = HOST_PLATFORM);

    // "0 Device(s) found" (not as the end of a larger count such as "10 Device(s) found").
    static bool ReportsNoDevice(const QString& aOutput);
    // A device in DFU mode: no "0 Device(s) found", and "STM Device in DFU Mode".
    static bool ReportsDevice(const QString& aOutput);
    static bool ReportsVerified(const QString& aOutput);

    // A path in double quotes for cmd.exe, with native separators; empty when the path
    // holds a character that cmd.exe would still interpret inside quotes.
    static QString QuoteForCmd(const QString& aPath);

private:
    static Invocation Build(ePlatform aPlatform, const QStringList& aToolArguments, int aWindowsSkip);
};
