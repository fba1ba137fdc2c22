-- The custom reports' own database, rprint.mdb beside the program.

-- One row per report the users designed. id only ever grows, since a new report is named by the
-- largest id + 1 and must never take the name of an earlier one still on disk.
CREATE TABLE bxx (
    id    INTEGER PRIMARY KEY AUTOINCREMENT,
    bbmc  TEXT UNIQUE DEFAULT NULL,
    bbbt  TEXT DEFAULT NULL,
    sm    TEXT DEFAULT NULL,
    ctime TEXT DEFAULT NULL,
    sjbs  INTEGER DEFAULT 0,
    bbzd  TEXT DEFAULT NULL,
    zdc   INTEGER DEFAULT 0,
    sztjc TEXT DEFAULT NULL,
    sztj  TEXT DEFAULT NULL
);

-- The fields a report can print, in the order the field chooser offers them. Field_EName is a
-- column of mavren or an expression ending in an alias of 8 characters; reports store these
-- joined by ',', so no expression may hold a comma. Field_Type 2, 6, 7, 9, 10 and 11 are decoded
-- (codes by their meanings, expressions read under their alias); any other type prints the value
-- as read. A date is year-month, the year alone without a month, and empty without a year. Each
-- committee or technical field stands right before its group: the chooser keeps the pairs
-- together and the report decodes a group through its parent.
CREATE TABLE FieldTypeTable (
    Field_PName   TEXT DEFAULT NULL,
    Field_EName   TEXT DEFAULT NULL,
    Field_Type    INTEGER DEFAULT 0,
    Field_InTable TEXT DEFAULT NULL
);

INSERT INTO FieldTypeTable (Field_PName, Field_EName, Field_Type, Field_InTable) VALUES
    ('姓名', 'MVN_NAME', 8, 'mavren'),
    ('性别', 'CODE_01_ID', 2, 'mavren'),
    ('身份证号', 'MVN_IDCARD', 8, 'mavren'),
    ('出生年月', 'CASE WHEN MVN_BIRTH=0 THEN NULL WHEN CODE_18_ID=0 THEN MVN_BIRTH ELSE MVN_BIRTH || ''-'' || CODE_18_ID END AS MVNBITTH', 7, 'mavren'),
    ('民族', 'CODE_02_ID', 2, 'mavren'),
    ('政治面貌', 'CODE_17_ID', 2, 'mavren'),
    ('工作单位', 'MVN_COMPANY', 8, 'mavren'),
    ('单位对外名称', 'CPY_EXTNAME', 8, 'mavren'),
    ('主管部门', 'CODE_03_ID', 2, 'mavren'),
    ('通信地址', 'MVN_ADDRESS', 8, 'mavren'),
    ('邮政编码', 'MVN_POSTCODE', 8, 'mavren'),
    ('单位电话', 'CPY_PHONE', 8, 'mavren'),
    ('移动电话', 'MBL_PHONE', 8, 'mavren'),
    ('住宅电话', 'HOME_PHONE', 8, 'mavren'),
    ('传真', 'MVN_FAXNUM', 8, 'mavren'),
    ('电子邮件', 'EMAIL', 8, 'mavren'),
    ('秘书或联系人', 'SECRETARY', 8, 'mavren'),
    ('联系人电话', 'SEC_PHONE', 8, 'mavren'),
    ('毕业学校', 'UNIVERSITY', 8, 'mavren'),
    ('毕业时间', 'CASE WHEN GRD_TIME=0 THEN NULL WHEN CODE_19_ID=0 THEN GRD_TIME ELSE GRD_TIME || ''-'' || CODE_19_ID END AS GRDUTIME', 7, 'mavren'),
    ('所学专业', 'MVN_MAJOR', 8, 'mavren'),
    ('文化程度', 'CODE_04_ID', 2, 'mavren'),
    ('最高学位', 'CODE_05_ID', 2, 'mavren'),
    ('职称', 'CODE_07_ID', 2, 'mavren'),
    ('行政职务', 'MVN_POSITION', 8, 'mavren'),
    ('行政级别', 'CODE_06_ID', 2, 'mavren'),
    ('工作状态', 'CODE_10_ID', 2, 'mavren'),
    ('业务专长1', 'MVN_MAJOR1', 8, 'mavren'),
    ('业务专长2', 'MVN_MAJOR2', 8, 'mavren'),
    ('懂何种外语', 'CODE_08_ID', 2, 'mavren'),
    ('人员密级', 'CODE_09_ID', 2, 'mavren'),
    ('科学院院士', 'CASE KXYS WHEN 1 THEN ''是'' ELSE ''否'' END AS KXYSMARK', 11, 'mavren'),
    ('工程院院士', 'CASE GCYS WHEN 1 THEN ''是'' ELSE ''否'' END AS GCYSMARK', 11, 'mavren'),
    ('推荐科技奖励', 'CASE PSJG_AWARD WHEN 1 THEN ''是'' ELSE ''否'' END AS PSJGAWRD', 11, 'mavren'),
    ('科技奖励专业评委会', 'CODE_11_ID', 2, 'mavren'),
    ('科技奖励专业评审组', 'CODE_12_ID', 2, 'mavren'),
    ('推荐基础科研', 'CASE PSJG_BASIC WHEN 1 THEN ''是'' ELSE ''否'' END AS PSJGBASC', 11, 'mavren'),
    ('基础科研技术领域', 'CODE_13_ID', 2, 'mavren'),
    ('基础科研专业组', 'CODE_14_ID', 2, 'mavren'),
    ('推荐技术基础', 'CASE PSJG_TECH WHEN 1 THEN ''是'' ELSE ''否'' END AS PSJGTECH', 11, 'mavren'),
    ('技术基础技术领域', 'CODE_15_ID', 2, 'mavren'),
    ('技术基础专业组', 'CODE_16_ID', 2, 'mavren'),
    ('出生年份', 'MVN_BIRTH', 3, 'mavren'),
    ('出生月份', 'CODE_18_ID', 2, 'mavren'),
    ('毕业年份', 'GRD_TIME', 3, 'mavren'),
    ('毕业月份', 'CODE_19_ID', 2, 'mavren'),
    ('单位推荐意见', 'CPY_OPINION', 8, 'mavren'),
    ('主管部门审批意见', 'AUTH_OPINION', 8, 'mavren'),
    ('科技奖励情况', 'AWARD_INFO', 8, 'mavren'),
    ('成就、论文及获奖', 'mvn_zyyj', 8, 'mavren');
