#pragma once
// A map whose file the test hands over when it chooses: a named pipe in a folder of its own. Whoever
// draws the map first opens the pipe to read its shapes and waits there until the test writes the
// map into it. So a test knows, without asking any time, that a drawing of the map has begun (the
// pipe was opened) and that it is still under way when the test acts (the map is not yet handed
// over, or only just).
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include "toolkit/picturebox.h"

namespace essai {

class CarteRetenue {
public:
    // `carte`: the file whose text is handed over, a resource path such as ":/maps/carte2.svg".
    explicit CarteRetenue(const QString& carte);
    // A reader still waiting for the map is let go (it reads an empty file, which it refuses).
    ~CarteRetenue();
    CarteRetenue(const CarteRetenue&) = delete;
    CarteRetenue& operator=(const CarteRetenue&) = delete;

    // The map read from the pipe: every copy of it shares its drawing.
    const tk::Picture& picture() const { return picture_; }
    // Until something opens the pipe to read the map: a drawing of it has begun. False when nothing
    // did within the widget tests' limit for a wait (a drawing that was never asked for).
    bool attendreLecteur();
    // Writes the whole map into the pipe and closes it: the drawing goes on from there.
    void livrer();

private:
    QTemporaryDir dossier_;
    QByteArray chemin_;
    QByteArray texte_;
    tk::Picture picture_;
    int fd_ = -1;
};

} // namespace essai
