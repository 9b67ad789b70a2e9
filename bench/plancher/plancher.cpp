// The floor: an empty Qt 6 window of the given size in pixels, shown and left waiting. What any Qt
// Widgets program costs at the least, to measure the game against on the same machine in the same run.
//   zel_plancher <width> <height>
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget fenetre;
    fenetre.setWindowTitle(QStringLiteral("Plancher"));
    if (argc >= 3)
        fenetre.resize(QString::fromLocal8Bit(argv[1]).toInt(), QString::fromLocal8Bit(argv[2]).toInt());
    fenetre.show();
    return QApplication::exec();
}
