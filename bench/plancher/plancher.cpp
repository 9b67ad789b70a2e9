// The floor: an empty Qt 6 window of the given size in the screen's pixels, shown and left waiting.
// What any Qt Widgets program costs at the least, to measure the game against on the same machine in
// the same run.
//   zel_plancher <width> <height>
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget fenetre;
    fenetre.setWindowTitle(QStringLiteral("Plancher"));
    if (argc >= 3) {
        // On a scaled desktop Qt counts the window's size in pixels of its own.
        const qreal r = fenetre.devicePixelRatioF();
        fenetre.resize(qRound(QString::fromLocal8Bit(argv[1]).toInt() / r), qRound(QString::fromLocal8Bit(argv[2]).toInt() / r));
    }
    fenetre.show();
    return QApplication::exec();
}
