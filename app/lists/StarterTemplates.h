// The report templates a new database starts with: for each report group that a list
// window prints, one table of the list's visible columns, made by the designer's standard
// report generation, so that 打印 → 预览 works before anyone has designed a template.
#pragma once

// Stores the starter templates into table `report` (one row per group).
void CreateStarterTemplates();
