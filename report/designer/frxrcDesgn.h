// The designer's texts.
#pragma once

// Adds the designer's texts to the report library's texts, once.
void frxRegisterDesignerTexts();
