#pragma once
// Run-time errors of the game. Any of them ends the program through the one fatal handler
// (app/main.cpp), which names the error in a message box and on standard error.
#include <stdexcept>
#include <string>

namespace zel {

class ErreurExecution : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void erreur(const std::string& message);
[[noreturn]] void erreurDepassement(const std::string& quoi);
[[noreturn]] void erreurIndice(long long indice, long long bas, long long haut);

} // namespace zel
