#pragma once
// The score and about window: the best score of each mode, its holder and its date.
#include <QDialog>

class ScoreZelmo : public QDialog {
    Q_OBJECT
public:
    explicit ScoreZelmo(QWidget* parent = nullptr);

    // Places the window and fills the scores again from the settings file; every opening runs it.
    void Form_Load();
};
