/*
 * Each helper builds a French message and throws ErreurExecution, so none of them returns.
 */
#include "shared/erreurs.h"

namespace zel {

void erreur(const std::string& message) { throw ErreurExecution(message); }

void erreurDepassement(const std::string& quoi)
{
    throw ErreurExecution("Dépassement de capacité : " + quoi);
}

void erreurIndice(long long indice, long long bas, long long haut)
{
    // For indice 12, bas 1 and haut 10, the message ends "12 hors de 1..10".
    throw ErreurExecution("L'indice n'appartient pas à la sélection : " + std::to_string(indice)
                          + " hors de " + std::to_string(bas) + ".." + std::to_string(haut));
}

} // namespace zel
