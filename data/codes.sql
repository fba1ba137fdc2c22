-- The nineteen code tables with their installation rows.
CREATE TABLE CODE_01 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
CREATE TABLE CODE_02 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
CREATE TABLE CODE_03 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
CREATE TABLE CODE_04 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
CREATE TABLE CODE_05 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
CREATE TABLE CODE_06 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
CREATE TABLE CODE_07 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
CREATE TABLE CODE_08 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
CREATE TABLE CODE_09 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
CREATE TABLE CODE_10 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
CREATE TABLE CODE_11 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
CREATE TABLE CODE_12 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
CREATE TABLE CODE_13 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
CREATE TABLE CODE_14 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
CREATE TABLE CODE_15 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
CREATE TABLE CODE_16 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
CREATE TABLE CODE_17 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
CREATE TABLE CODE_18 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
CREATE TABLE CODE_19 (code_name INTEGER DEFAULT 0, code_mean TEXT DEFAULT NULL);
INSERT INTO CODE_01 (code_name, code_mean) VALUES
    (1, '男'), (2, '女');
-- The 56 ethnic groups in their standard order, then the two further classes.
INSERT INTO CODE_02 (code_name, code_mean) VALUES
    (1, '汉族'), (2, '蒙古族'), (3, '回族'), (4, '藏族'), (5, '维吾尔族'), (6, '苗族'), (7, '彝族'), (8, '壮族'),
    (9, '布依族'), (10, '朝鲜族'), (11, '满族'), (12, '侗族'), (13, '瑶族'), (14, '白族'), (15, '土家族'), (16, '哈尼族'),
    (17, '哈萨克族'), (18, '傣族'), (19, '黎族'), (20, '傈僳族'), (21, '佤族'), (22, '畲族'), (23, '高山族'), (24, '拉祜族'),
    (25, '水族'), (26, '东乡族'), (27, '纳西族'), (28, '景颇族'), (29, '柯尔克孜族'), (30, '土族'), (31, '达斡尔族'), (32, '仫佬族'),
    (33, '羌族'), (34, '布朗族'), (35, '撒拉族'), (36, '毛南族'), (37, '仡佬族'), (38, '锡伯族'), (39, '阿昌族'), (40, '普米族'),
    (41, '塔吉克族'), (42, '怒族'), (43, '乌孜别克族'), (44, '俄罗斯族'), (45, '鄂温克族'), (46, '德昂族'), (47, '保安族'), (48, '裕固族'),
    (49, '京族'), (50, '塔塔尔族'), (51, '独龙族'), (52, '鄂伦春族'), (53, '赫哲族'), (54, '门巴族'), (55, '珞巴族'), (56, '基诺族'),
    (57, '其他'), (58, '外国血统中国籍人士');
-- Codes are row positions: rows keep their place, and old exchange files are renumbered into this order.
INSERT INTO CODE_03 (code_name, code_mean) VALUES
    (1, '国防科工委'), (2, '总装备部'), (3, '中国科学院'), (4, '中国工程物理研究院'),
    (5, '中国核工业集团公司'), (6, '中国核工业建设集团公司'), (7, '中国航天科技集团公司'), (8, '中国航天科工集团公司'),
    (9, '中国航空工业第一集团公司'), (10, '中国航空工业第二集团公司'), (11, '中国船舶工业集团公司'), (12, '中国船舶重工集团公司'),
    (13, '中国兵器工业集团公司'), (14, '中国兵器装备集团公司'), (15, '中国电子科技集团公司'), (16, '国家发展和改革委员会'),
    (17, '教育部'), (18, '科学技术部'), (19, '信息产业部'), (20, '公安部'),
    (21, '财政部'), (22, '国土资源部'), (23, '建设部'), (24, '铁道部'),
    (25, '交通部'), (26, '水利部'), (27, '农业部'), (28, '商务部'),
    (29, '卫生部'), (30, '国务院国有资产监督管理委员会'), (31, '国家环境保护总局'), (32, '国家质量监督检验检疫总局'),
    (33, '中国民用航空总局'), (34, '中国气象局'), (35, '中国地震局'), (36, '国家海洋局'),
    (37, '国家测绘局'), (38, '国家自然科学基金委员会'), (39, '中国科学技术协会'), (40, '北京市'),
    (41, '天津市'), (42, '河北省'), (43, '山西省'), (44, '内蒙古自治区'),
    (45, '辽宁省'), (46, '吉林省'), (47, '黑龙江省'), (48, '上海市'),
    (49, '江苏省'), (50, '浙江省'), (51, '安徽省'), (52, '福建省'),
    (53, '江西省'), (54, '山东省'), (55, '河南省'), (56, '湖北省'),
    (57, '湖南省'), (58, '广东省'), (59, '广西壮族自治区'), (60, '海南省'),
    (61, '重庆市'), (62, '四川省'), (63, '贵州省'), (64, '云南省'),
    (65, '西藏自治区'), (66, '陕西省'), (67, '甘肃省'), (68, '青海省'),
    (69, '宁夏回族自治区'), (70, '新疆维吾尔自治区'), (71, '新疆生产建设兵团'), (72, '总参谋部'),
    (73, '总后勤部'), (74, '其他');
INSERT INTO CODE_04 (code_name, code_mean) VALUES
    (1, '博士研究生'), (2, '硕士研究生'), (3, '研究生班'), (4, '大学本科'), (5, '第二学士学位'), (6, '大学专科'),
    (7, '中等专科'), (8, '技工学校'), (9, '普通高中'), (10, '初中'), (11, '小学'), (12, '其他');
INSERT INTO CODE_05 (code_name, code_mean) VALUES
    (1, '博士'), (2, '硕士'), (3, '学士'), (4, '无学位');
INSERT INTO CODE_06 (code_name, code_mean) VALUES
    (1, '省部级'), (2, '副省部级'), (3, '厅局级'), (4, '副厅局级'),
    (5, '县处级'), (6, '副县处级'), (7, '乡科级'), (8, '副乡科级'),
    (9, '无行政级别');
INSERT INTO CODE_07 (code_name, code_mean) VALUES
    (1, '研究员'), (2, '副研究员'), (3, '助理研究员'), (4, '研究实习员'), (5, '教授'),
    (6, '副教授'), (7, '讲师'), (8, '助教'), (9, '研究员级高级工程师'), (10, '高级工程师'),
    (11, '工程师'), (12, '助理工程师'), (13, '技术员'), (14, '主任医师'), (15, '副主任医师'),
    (16, '主治医师'), (17, '高级实验师'), (18, '实验师'), (19, '高级经济师'), (20, '高级会计师'),
    (21, '高级政工师'), (22, '其他');
INSERT INTO CODE_08 (code_name, code_mean) VALUES
    (1, '英语'), (2, '俄语'), (3, '日语'), (4, '德语'), (5, '法语'), (6, '西班牙语'), (7, '阿拉伯语'),
    (8, '葡萄牙语'), (9, '意大利语'), (10, '朝鲜语'), (11, '乌克兰语'), (12, '波兰语'), (13, '捷克语'), (14, '匈牙利语'),
    (15, '罗马尼亚语'), (16, '塞尔维亚语'), (17, '希腊语'), (18, '土耳其语'), (19, '波斯语'), (20, '印地语'), (21, '泰语'),
    (22, '越南语'), (23, '印度尼西亚语'), (24, '瑞典语'), (25, '荷兰语'), (26, '其他');
INSERT INTO CODE_09 (code_name, code_mean) VALUES
    (1, '核心涉密'), (2, '重要涉密'), (3, '一般涉密'), (4, '非涉密');
-- Every record written now carries work status 4, so row 4 is the current status.
INSERT INTO CODE_10 (code_name, code_mean) VALUES
    (1, '离休'), (2, '退休'), (3, '退休返聘'), (4, '在职'),
    (5, '调离');
INSERT INTO CODE_11 (code_name, code_mean) VALUES
    (1, '核专业评委会'), (2, '航天专业评委会'), (3, '航空专业评委会'), (4, '船舶专业评委会'),
    (5, '兵器专业评委会'), (6, '电子专业评委会'), (7, '材料与工艺专业评委会'), (8, '技术基础专业评委会'),
    (9, '民品专业评委会'), (10, '软科学专业评委会');
-- Group tables: code 100 x parent + n, n counting from 1 without gaps (panel roles 1 to 39).
INSERT INTO CODE_12 (code_name, code_mean) VALUES
    (101, '核燃料组'), (102, '核反应堆组'), (103, '核安全与防护组'), (104, '核技术应用组'),
    (201, '运载器组'), (202, '航天器组'), (203, '导弹武器组'), (204, '推进技术组'),
    (205, '测控与通信组'), (301, '飞机设计组'), (302, '航空发动机组'), (303, '机载设备组'),
    (304, '航空制造组'), (401, '舰船总体组'), (402, '舰船动力组'), (403, '水中兵器组'),
    (404, '船舶电子组'), (501, '火炮与枪械组'), (502, '弹药与引信组'), (503, '装甲车辆组'),
    (504, '火炸药组'), (505, '光电与火控组'), (601, '雷达组'), (602, '通信与导航组'),
    (603, '电子对抗组'), (604, '计算机与软件组'), (605, '微电子与元器件组'), (701, '金属材料组'),
    (702, '非金属材料组'), (703, '复合材料组'), (704, '制造工艺组'), (801, '标准与计量组'),
    (802, '质量与可靠性组'), (803, '科技信息组'), (901, '民用机电组'), (902, '民用化工组'),
    (903, '民用电子组'), (1001, '战略研究组'), (1002, '管理科学组');
INSERT INTO CODE_13 (code_name, code_mean) VALUES
    (1, '核科学与技术'), (2, '空间科学与技术'), (3, '航空科学与技术'), (4, '船舶与海洋工程'),
    (5, '兵器科学与技术'), (6, '电子信息技术'), (7, '先进材料'), (8, '先进制造'),
    (9, '能源与动力'), (10, '基础科学');
INSERT INTO CODE_14 (code_name, code_mean) VALUES
    (101, '核物理组'), (102, '放射化学组'), (103, '核材料组'), (201, '空间物理组'),
    (202, '空间飞行器组'), (203, '空间遥感组'), (301, '空气动力学组'), (302, '飞行力学组'),
    (303, '结构强度组'), (401, '船舶流体力学组'), (402, '海洋环境组'), (403, '水声技术组'),
    (501, '弹道学组'), (502, '爆炸力学组'), (503, '含能材料组'), (601, '信息处理组'),
    (602, '电磁场与微波组'), (603, '光电子技术组'), (604, '信息安全组'), (701, '结构材料组'),
    (702, '功能材料组'), (703, '材料表征组'), (801, '精密加工组'), (802, '特种工艺组'),
    (803, '数字化制造组'), (901, '动力推进组'), (902, '新能源组'), (1001, '数学与力学组'),
    (1002, '物理与化学组');
INSERT INTO CODE_15 (code_name, code_mean) VALUES
    (1, '技术标准'), (2, '计量测试'), (3, '质量与可靠性'), (4, '科技信息'),
    (5, '环境试验'), (6, '理化检测'), (7, '军工档案'), (8, '知识产权'),
    (9, '软件测评');
INSERT INTO CODE_16 (code_name, code_mean) VALUES
    (101, '综合标准组'), (102, '产品标准组'), (103, '方法标准组'), (201, '几何量计量组'),
    (202, '热工计量组'), (203, '电磁计量组'), (204, '无线电计量组'), (205, '时间频率计量组'),
    (301, '质量管理组'), (302, '可靠性工程组'), (303, '安全性工程组'), (401, '情报研究组'),
    (402, '文献与数据库组'), (501, '气候环境试验组'), (502, '力学环境试验组'), (503, '电磁兼容试验组'),
    (601, '材料分析组'), (602, '无损检测组'), (701, '档案管理组'), (702, '档案信息化组'),
    (801, '专利组'), (802, '成果转化组'), (901, '软件测试组'), (902, '软件质量组');
INSERT INTO CODE_17 (code_name, code_mean) VALUES
    (1, '中共党员'), (2, '共青团员'), (3, '民革会员'), (4, '民盟盟员'), (5, '民建会员'),
    (6, '民进会员'), (7, '农工党党员'), (8, '致公党党员'), (9, '九三学社社员'), (10, '台盟盟员'),
    (11, '无党派人士'), (12, '群众');
-- Months as bare numbers: the form prints 月 after them and documents print year-month.
INSERT INTO CODE_18 (code_name, code_mean) VALUES
    (1, '1'), (2, '2'), (3, '3'), (4, '4'), (5, '5'), (6, '6'),
    (7, '7'), (8, '8'), (9, '9'), (10, '10'), (11, '11'), (12, '12');
INSERT INTO CODE_19 (code_name, code_mean) VALUES
    (1, '1'), (2, '2'), (3, '3'), (4, '4'), (5, '5'), (6, '6'),
    (7, '7'), (8, '8'), (9, '9'), (10, '10'), (11, '11'), (12, '12');
