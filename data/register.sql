-- The blank panel member register.
CREATE TABLE 专家注册表 (
    专家姓名 TEXT DEFAULT NULL,
    备注     TEXT DEFAULT NULL
);
