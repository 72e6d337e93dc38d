// The object inspector's property descriptions.
#pragma once

// Adds the descriptions to the report library's texts, once.
void frxRegisterPropertyHints();
