#pragma once
// The one handler of run-time errors: whatever handler raises one, the program ends after a
// message box that names it (also written to standard error), with a non-zero exit status.
#include <QApplication>
#include <functional>

class ZelApplication : public QApplication {
public:
    ZelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

[[noreturn]] void erreurFatale(const QString& message);

// Runs f, turning any error that escapes it into erreurFatale.
int executerProtege(const std::function<int()>& f);
