#pragma once
// The random order of a game: at each game start the mode's shuffle permutes rows 1..N of its place
// tables (modes 1 to 5) or entries 1..N of OrdrePuzzle (the puzzle), N being NbQuestions of the mode.
// Every order is equally likely; rows move whole, and nothing else changes.
#include <functional>
#include <vector>

void MélangerRégions();
void MélangerDépartements();
void MélangerPréfectures();
void MélangerSousPréfectures();
void MélangerRivières();
void MélangerPuzzle();

namespace zel {

// The random source: uniform values r with 0 <= r < 1.
double Rnd();
// Reseeds it from the time of day (seconds since midnight, fraction included).
void Randomize();

// For tests. The next values that Rnd gives are taken from this list, then the generator resumes.
void imposerTirages(std::vector<double> valeurs);
// The time of day, in seconds since midnight, that Randomize reads; an empty function restores the clock.
void imposerHeure(std::function<double()> heure);

} // namespace zel
