/*
 * Any exception that escapes an event handler or a function passed to executerProtege ends the
 * same way. notify and executerProtege catch it and pass its message to erreurFatale, which
 * reports it and does not return. So neither catch block needs a return statement after it.
 */
#include "toolkit/application.h"

#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include "shared/erreurs.h"

ZelApplication::ZelApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Zelmoria"));
    setApplicationVersion(QStringLiteral("2.0"));
}

bool ZelApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        erreurFatale(QString::fromUtf8(e.what()));
    } catch (...) {
        erreurFatale(QStringLiteral("erreur inconnue"));
    }
}

void erreurFatale(const QString& message)
{
    // Flushed here because std::_Exit below ends the process without destructors or atexit
    // handlers, and need not flush open streams.
    std::fprintf(stderr, "Zelmoria : erreur d'exécution : %s\n", message.toUtf8().constData());
    std::fflush(stderr);
    // Without a screen (offscreen platform) nobody could close the box: the line above is the report.
    const QString plateforme = QGuiApplication::platformName();
    // The qApp test also covers a failure before the application object exists: then only the
    // standard error line reports it.
    if (qApp && plateforme != QLatin1String("offscreen") && plateforme != QLatin1String("minimal"))
        QMessageBox::critical(nullptr, QStringLiteral("Zelmoria"),
                              QStringLiteral("Erreur d'exécution :\n\n") + message);
    std::_Exit(EXIT_FAILURE);
}

int executerProtege(const std::function<int()>& f)
{
    try {
        return f();
    } catch (const std::exception& e) {
        erreurFatale(QString::fromUtf8(e.what()));
    } catch (...) {
        erreurFatale(QStringLiteral("erreur inconnue"));
    }
}
