// The 16-pixel pictures of the list windows' and the record editors' tool bars, one list
// shared by every such window. Each command has its picture at a fixed index (新建 23,
// 修改 21, 删除 22, 打印 20, 刷新 18, 退出 25, 导出 10, 设置 6, 保存 12, 放弃 28, 前一个 27,
// 后一个 26, 查找 14); the other indices hold a plain picture.
#pragma once

class TImageList;

// Made on first use, owned by the application; a later call after it went makes it anew.
TImageList* BusinessToolImages();
