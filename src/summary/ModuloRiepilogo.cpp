#include "summary/ModuloRiepilogo.h"

#include "app/Velbora.h"

ModuloRiepilogo::ModuloRiepilogo(Velbora &programma) : m_programma(programma) {}
ModuloRiepilogo::~ModuloRiepilogo() = default;

void ModuloRiepilogo::avvio() {}
void ModuloRiepilogo::mostraSceltaRiepilogo() {}
