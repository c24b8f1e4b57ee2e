// The window's size and place when it opens: on a desktop whose window manager draws frames
// (Xvfb with openbox, both started here when QUORVEL_TEST_WINDOW_MANAGER is set) and on one
// without frames (offscreen). The client area is the designed one unless the outer minimum
// asks for more once the frame is known, and the window is centred on the desktop frame
// included.
#include "form/window_description.h"
#include "qt/application.h"
#include "qt/qt_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A child process, ended and reaped when this goes.
class Child {
public:
    // Starts `arguments[0]` from the PATH; `keepOpen` is a descriptor the child inherits.
    explicit Child(const std::vector<std::string> &arguments, int keepOpen = -1) {
        pid_ = fork();
        if (pid_ != 0) return;
        // The child ends with the test however the test ends, and holds none of the test's
        // output streams, which the test runner reads to their end.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        for (int descriptor = 3; descriptor < 256; ++descriptor)
            if (descriptor != keepOpen) close(descriptor);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    ~Child() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// An X server of its own with openbox managing it; DISPLAY names it once it is up.
class Desktop {
public:
    Desktop() {
        int pipe[2];
        if (::pipe(pipe) != 0) return;
        server_ = std::make_unique<Child>(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(pipe[1]), "-screen", "0",
                                     "1280x800x24", "-nolisten", "tcp"},
            pipe[1]);
        close(pipe[1]);
        // The server writes its display number and a newline once it takes connections.
        std::string display = ":";
        char unit = 0;
        while (read(pipe[0], &unit, 1) == 1 && unit != '\n')
            display += unit;
        close(pipe[0]);
        if (unit != '\n') return;
        setenv("DISPLAY", display.c_str(), 1);
        // openbox runs its startup command once it manages the screen.
        char folder[] = "/tmp/quorvel-openbox-XXXXXX";
        if (mkdtemp(folder) == nullptr) return;
        marker_ = std::string(folder) + "/managing";
        manager_ = std::make_unique<Child>(
            std::vector<std::string>{"openbox", "--sm-disable", "--startup", "touch " + marker_});
        for (int wait = 0; wait < 200 && access(marker_.c_str(), F_OK) != 0; ++wait)
            usleep(50'000);
        ready_ = access(marker_.c_str(), F_OK) == 0;
        unlink(marker_.c_str());
        rmdir(folder);
    }
    bool Ready() const { return ready_; }

private:
    std::unique_ptr<Child> server_;
    std::unique_ptr<Child> manager_;
    std::string marker_;
    bool ready_ = false;
};

bool withWindowManager = false;

QMargins FrameOf(const QWidget &window) {
    return window.windowHandle()->frameMargins();
}

} // namespace

class WindowFrameTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitializeApplication(); }

    void opensAtTheDesignedSizeCentredOnTheDesktop() {
        QtWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (withWindowManager) QTRY_VERIFY(!FrameOf(window).isNull());
        const QMargins frame = FrameOf(window);
        const QSize minimum(MinimumOuterSize.width, MinimumOuterSize.height);
        const QSize client = QSize(DesignedClientSize.width, DesignedClientSize.height)
                                 .expandedTo(minimum.shrunkBy(frame));
        QTRY_COMPARE(window.size(), client);
        QCOMPARE(window.minimumSize().grownBy(frame), minimum);
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        QTRY_VERIFY2((window.frameGeometry().center() - desktop.center()).manhattanLength() <= 2,
                     qPrintable(QStringLiteral("outer %1,%2 %3x%4 on a desktop of %5x%6")
                                    .arg(window.frameGeometry().x())
                                    .arg(window.frameGeometry().y())
                                    .arg(window.frameGeometry().width())
                                    .arg(window.frameGeometry().height())
                                    .arg(desktop.width())
                                    .arg(desktop.height())));
    }
};

int main(int argc, char *argv[]) {
    std::unique_ptr<Desktop> desktop;
    if (qEnvironmentVariableIsSet("QUORVEL_TEST_WINDOW_MANAGER")) {
        desktop = std::make_unique<Desktop>();
        if (!desktop->Ready()) {
            std::fprintf(stderr, "window_frame_test: Xvfb with openbox did not start\n");
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
        withWindowManager = true;
    }
    int result = 0;
    {
        QApplication application(argc, argv);
        WindowFrameTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    return result;
}

#include "window_frame_test.moc"
